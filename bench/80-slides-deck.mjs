// The presentation benchmarks' input: a 60-slide deck written by LibreOffice from a flat ODP made
// here, with a master band and logo, and on every slide a title, bullet text, a group of three
// labelled boxes and a picture; every third slide also holds a table. Ten distinct pictures.
import { execFile } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { deflateSync } from 'node:zlib';

const run = promisify(execFile);
export const SLIDE_COUNT = 60;
const PICTURES = 10;

const escapeXml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** A 480 × 360 RGB PNG of gradients with grain, about 60 KB. */
export function picture(seed) {
  const width = 480;
  const height = 360;
  const stride = width * 3 + 1;
  const raw = Buffer.alloc(stride * height);
  let noise = seed * 7919 + 1;
  for (let y = 0; y < height; y++) {
    const row = y * stride;
    raw[row] = 1; // each byte stored as its difference from the pixel to its left
    let previous = [0, 0, 0];
    for (let x = 0; x < width; x++) {
      noise = (noise * 1103515245 + 12345) & 0x7fffffff;
      const grain = (noise >> 16) & 7;
      const pixel = [((x * 255) / width + seed * 25 + grain) & 255, ((y * 255) / height + grain) & 255, ((x + y) * 2 + seed * 40) & 255];
      for (let c = 0; c < 3; c++) raw[row + 1 + x * 3 + c] = (pixel[c] - previous[c]) & 255;
      previous = pixel;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const image = (data, x, y, w, h) =>
  `<draw:frame draw:style-name="plain" svg:x="${x}cm" svg:y="${y}cm" svg:width="${w}cm" svg:height="${h}cm"><draw:image><office:binary-data>${data}</office:binary-data></draw:image></draw:frame>`;

const textBox = (style, x, y, w, h, paragraphs) =>
  `<draw:frame draw:style-name="${style}" svg:x="${x}cm" svg:y="${y}cm" svg:width="${w}cm" svg:height="${h}cm"><draw:text-box>${paragraphs
    .map((p) => `<text:p>${escapeXml(p)}</text:p>`)
    .join('')}</draw:text-box></draw:frame>`;

function table(n) {
  const cell = (text) => `<table:table-cell><text:p>${escapeXml(text)}</text:p></table:table-cell>`;
  const rows = [['项目', '计划', '实际', '备注'], ...Array.from({ length: 5 }, (_, r) => [`条目 ${n}-${r + 1}`, String(r * n + 10), String(r * n + 12), '按期完成'])];
  return (
    '<draw:frame svg:x="1.5cm" svg:y="9.2cm" svg:width="16cm" svg:height="5.4cm"><table:table>' +
    '<table:table-column/>'.repeat(4) +
    rows.map((r) => `<table:table-row>${r.map(cell).join('')}</table:table-row>`).join('') +
    '</table:table></draw:frame>'
  );
}

function group(n) {
  const box = (i) =>
    `<draw:rect draw:style-name="band" svg:x="${19 + i * 2.8}cm" svg:y="9.5cm" svg:width="2.5cm" svg:height="1.6cm"><text:p>${escapeXml(`步骤 ${n}.${i + 1}`)}</text:p></draw:rect>`;
  return `<draw:g>${box(0)}${box(1)}${box(2)}</draw:g>`;
}

function slide(n, pictures) {
  const sentence = '青岚办公在本机读取演示文稿，不上传任何内容，这段文字用来检验读取和排版的速度。';
  const shapes = [
    `<draw:frame presentation:class="title" svg:x="1.5cm" svg:y="0.6cm" svg:width="25cm" svg:height="2.2cm"><draw:text-box><text:p>${escapeXml(`第 ${n} 页：季度回顾与计划`)}</text:p></draw:text-box></draw:frame>`,
    textBox('plain', 1.5, 3, 16, 6, [1, 2, 3, 4].map((i) => `${i}. ${sentence}`)),
    image(pictures[n % PICTURES], 19, 3, 8, 6),
    group(n),
  ];
  if (n % 3 === 0) shapes.push(table(n));
  return `<draw:page draw:name="p${n}" draw:master-page-name="Bench">${shapes.join('')}</draw:page>`;
}

function flatPresentation() {
  const pictures = Array.from({ length: PICTURES }, (_, i) => picture(i).toString('base64'));
  const logo = picture(99).toString('base64');
  const pages = Array.from({ length: SLIDE_COUNT }, (_, i) => slide(i + 1, pictures));
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles/>
<office:automatic-styles>
<style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="28cm" fo:page-height="15.75cm" style:print-orientation="landscape"/></style:page-layout>
<style:style style:name="masterPage" style:family="drawing-page"><style:drawing-page-properties draw:background-size="full" draw:fill="solid" draw:fill-color="#f4f6fb"/></style:style>
<style:style style:name="band" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#2e5bf0" draw:stroke="none"/></style:style>
<style:style style:name="plain" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Bench" style:page-layout-name="PM1" draw:style-name="masterPage">
<draw:rect draw:style-name="band" svg:x="0cm" svg:y="15cm" svg:width="28cm" svg:height="0.75cm"/>${image(logo, 25.5, 0.4, 2, 1.5)}
</style:master-page></office:master-styles>
<office:body><office:presentation>
${pages.join('\n')}
</office:presentation></office:body></office:document>`;
}

/** Writes deck.fodp and LibreOffice's deck.pptx into the folder; returns the .pptx path. */
export async function makeSlidesDeck(folder, loProfile) {
  await mkdir(folder, { recursive: true });
  const source = path.join(folder, 'deck.fodp');
  await writeFile(source, flatPresentation());
  await run('soffice', ['--headless', `-env:UserInstallation=${loProfile}`, '--convert-to', 'pptx', '--outdir', folder, source], { timeout: 600_000 });
  return path.join(folder, 'deck.pptx');
}
