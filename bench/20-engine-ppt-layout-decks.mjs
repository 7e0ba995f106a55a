// The .ppt layout benchmark's decks: flat ODP sources written here, one per cause of difference,
// and some of the .pptx fidelity decks, each turned into a PowerPoint 97-2003 file by LibreOffice
// (a .pptx passed through LibreOffice keeps its outlines as custom points).
import { execFile } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { picture } from './80-slides-deck.mjs';

const run = promisify(execFile);
const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

const NS = [
  'office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"',
  'style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"',
  'text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"',
  'draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"',
  'fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"',
  'svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"',
  'xlink="http://www.w3.org/1999/xlink"',
  'presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"',
  'table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"',
]
  .map((n) => `xmlns:${n}`)
  .join(' ');

const COLORS = ['#2e75b6', '#ed7d31', '#70ad47', '#ffc000', '#7030a0', '#c00000', '#00b0f0', '#404040'];

/** Graphic styles: one per fill colour (with a dark outline), outline-only, lines, dashes, text. */
function styles() {
  const graphic = (name, props, text = '') =>
    `<style:style style:name="${name}" style:family="graphic"><style:graphic-properties ${props}/>${text}</style:style>`;
  const out = [];
  COLORS.forEach((c, i) => {
    out.push(graphic(`f${i}`, `draw:fill="solid" draw:fill-color="${c}" draw:stroke="solid" svg:stroke-color="#1f1f1f" svg:stroke-width="0.05cm" draw:textarea-vertical-align="middle"`, '<style:text-properties fo:color="#ffffff" fo:font-size="16pt"/>'));
    out.push(graphic(`n${i}`, `draw:fill="solid" draw:fill-color="${c}" draw:stroke="none" draw:textarea-vertical-align="middle"`, '<style:text-properties fo:color="#ffffff" fo:font-size="16pt"/>'));
    out.push(graphic(`o${i}`, `draw:fill="none" draw:stroke="solid" svg:stroke-color="${c}" svg:stroke-width="0.08cm"`));
  });
  ['dash', 'dot', 'longdash', 'dashdot'].forEach((d, i) => {
    out.push(graphic(`d${i}`, `draw:fill="none" draw:stroke="dash" draw:stroke-dash="${d}" svg:stroke-color="${COLORS[i]}" svg:stroke-width="0.1cm"`));
    out.push(graphic(`df${i}`, `draw:fill="solid" draw:fill-color="#dde8f5" draw:stroke="dash" draw:stroke-dash="${d}" svg:stroke-color="${COLORS[i + 4]}" svg:stroke-width="0.06cm"`));
  });
  out.push(graphic('arrow', 'draw:stroke="solid" svg:stroke-color="#c00000" svg:stroke-width="0.12cm" draw:marker-end="Arrow" draw:marker-end-width="0.4cm"'));
  out.push(graphic('plain', 'draw:fill="none" draw:stroke="none"', '<style:text-properties fo:font-size="18pt"/>'));
  out.push(graphic('pic', 'draw:fill="none" draw:stroke="none"'));
  out.push('<style:style style:name="big" style:family="paragraph"><style:text-properties fo:font-size="28pt" fo:font-weight="bold" fo:color="#1f4e79"/></style:style>');
  out.push('<style:style style:name="center" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>');
  out.push('<style:style style:name="right" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>');
  out.push('<style:style style:name="small" style:family="paragraph"><style:text-properties fo:font-size="12pt" fo:color="#404040"/></style:style>');
  out.push('<style:style style:name="red" style:family="text"><style:text-properties fo:color="#c00000" fo:font-weight="bold"/></style:style>');
  out.push('<style:style style:name="em" style:family="text"><style:text-properties fo:font-style="italic" fo:font-size="24pt"/></style:style>');
  return out.join('\n');
}

const DASHES = `<draw:stroke-dash draw:name="dash" draw:style="rect" draw:dots1="1" draw:dots1-length="0.3cm" draw:distance="0.15cm"/>
<draw:stroke-dash draw:name="dot" draw:style="rect" draw:dots1="1" draw:dots1-length="0.05cm" draw:distance="0.1cm"/>
<draw:stroke-dash draw:name="longdash" draw:style="rect" draw:dots1="1" draw:dots1-length="0.6cm" draw:distance="0.2cm"/>
<draw:stroke-dash draw:name="dashdot" draw:style="rect" draw:dots1="1" draw:dots1-length="0.3cm" draw:dots2="1" draw:dots2-length="0.05cm" draw:distance="0.12cm"/>
<draw:marker draw:name="Arrow" svg:viewBox="0 0 20 30" svg:d="M10 0l-10 30h20z"/>`;

function fodp(pages, { width = 28, height = 15.75, background = '' } = {}) {
  const bg = background
    ? `<style:style style:name="bg" style:family="drawing-page"><style:drawing-page-properties draw:fill="solid" draw:fill-color="${background}" draw:background-size="full"/></style:style>`
    : '';
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document ${NS} office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles>${DASHES}</office:styles>
<office:automatic-styles>
<style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="${width}cm" fo:page-height="${height}cm"/></style:page-layout>
${bg}
${styles()}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"${background ? ' draw:style-name="bg"' : ''}/></office:master-styles>
<office:body><office:presentation>${pages.map((shapes, i) => `<draw:page draw:name="p${i + 1}" draw:master-page-name="Default">${shapes.join('')}</draw:page>`).join('')}</office:presentation></office:body></office:document>`;
}

const at = (x, y, w, h) => `svg:x="${x}cm" svg:y="${y}cm" svg:width="${w}cm" svg:height="${h}cm"`;
const paras = (texts, style = '') =>
  texts.map((t) => `<text:p${style ? ` text:style-name="${style}"` : ''}>${typeof t === 'string' ? esc(t) : t.xml}</text:p>`).join('');
const frame = (x, y, w, h, texts, style = '', extra = '') =>
  `<draw:frame draw:style-name="plain" ${at(x, y, w, h)}${extra}><draw:text-box>${paras(texts, style)}</draw:text-box></draw:frame>`;
const title = (t) => frame(1, 0.5, 26, 2, [t], 'big');
/** A shape of LibreOffice's own outline kinds (ellipse, diamond, right-arrow, …). */
const custom = (type, style, x, y, w, h, texts = [], extra = '') =>
  `<draw:custom-shape draw:style-name="${style}" ${at(x, y, w, h)}${extra}>${paras(texts)}<draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="${type}"/></draw:custom-shape>`;
const rect = (style, x, y, w, h, texts = [], extra = '') => `<draw:rect draw:style-name="${style}" ${at(x, y, w, h)}${extra}>${paras(texts)}</draw:rect>`;
const ellipse = (style, x, y, w, h, texts = []) => `<draw:ellipse draw:style-name="${style}" ${at(x, y, w, h)}>${paras(texts)}</draw:ellipse>`;
const line = (style, x1, y1, x2, y2) => `<draw:line draw:style-name="${style}" svg:x1="${x1}cm" svg:y1="${y1}cm" svg:x2="${x2}cm" svg:y2="${y2}cm"/>`;
const rotated = (deg, x, y) => ` draw:transform="rotate(${((deg * Math.PI) / 180).toFixed(6)}) translate(${x}cm ${y}cm)"`;
/** A free polygon or curve in its own view box. */
const path_ = (style, x, y, w, h, d, viewBox = '0 0 1000 1000') =>
  `<draw:path draw:style-name="${style}" ${at(x, y, w, h)} svg:viewBox="${viewBox}" svg:d="${d}"/>`;
const polygon = (style, x, y, w, h, points) =>
  `<draw:polygon draw:style-name="${style}" ${at(x, y, w, h)} svg:viewBox="0 0 1000 1000" draw:points="${points}"/>`;
const image = (x, y, w, h, png) =>
  `<draw:frame draw:style-name="pic" ${at(x, y, w, h)}><draw:image><office:binary-data>${png.toString('base64')}</office:binary-data></draw:image></draw:frame>`;

const LATIN = 'Latin paragraph that is long enough to wrap a few times inside its frame so that line breaking shows how close the widths come.';
const HAN = '中文段落在本机读取，不上传任何内容。第二句话继续写下去，直到换行为止，标点符号不出现在行首。';

function textPages() {
  return [
    [title('文字与段落'), frame(1, 3, 12, 10, [LATIN, 'A second paragraph follows.']), frame(14, 3, 13, 10, [HAN])],
    [title('Alignment'), frame(1, 3, 26, 2, ['Left aligned line']), frame(1, 5.5, 26, 2, ['Centred line'], 'center'), frame(1, 8, 26, 2, ['Right aligned line'], 'right'), frame(1, 10.5, 26, 3, ['小号灰色说明文字，放在页面下方。'], 'small')],
    [title('Runs'), frame(1, 3, 26, 4, [{ xml: `Plain text, <text:span text:style-name="red">red bold</text:span> and <text:span text:style-name="em">bigger italic</text:span> words.` }]), frame(1, 8, 26, 5, ['第一段', '第二段', '第三段', '第四段'])],
    [title('一页只有标题')],
    [frame(2, 2, 24, 11, [LATIN, HAN, LATIN])],
    [title('Text in boxes'), rect('f0', 1, 3, 8, 4, ['蓝色方框', 'white text']), rect('n1', 10, 3, 8, 4, ['Orange box without outline']), rect('f2', 19, 3, 8, 4, [HAN])],
  ];
}

function shapePages() {
  const kinds = ['rectangle', 'round-rectangle', 'ellipse', 'diamond', 'isosceles-triangle', 'right-triangle', 'parallelogram', 'trapezoid', 'hexagon', 'octagon', 'cross', 'star5', 'right-arrow', 'left-arrow', 'up-arrow', 'down-arrow', 'left-right-arrow', 'pentagon-right', 'chevron', 'can', 'ring', 'star8', 'flowchart-decision', 'flowchart-terminator'];
  const pages = [];
  for (let p = 0; p < kinds.length; p += 8) {
    const shapes = [title(`LibreOffice 图形 ${p / 8 + 1}`)];
    kinds.slice(p, p + 8).forEach((k, i) => shapes.push(custom(k, `f${i}`, 1 + (i % 4) * 6.8, 3 + Math.floor(i / 4) * 6, 5.5, 5, i % 3 === 0 ? [k] : [])));
    pages.push(shapes);
  }
  pages.push([title('Ellipses and circles'), ellipse('f0', 1, 3, 8, 5, ['椭圆']), ellipse('n2', 10, 3, 5, 5), ellipse('o5', 17, 3, 9, 10), custom('ooxml-ellipse', 'f3', 1, 9, 12, 5, ['ooxml ellipse'])]);
  pages.push([title('Outlined shapes'), ...['rectangle', 'ellipse', 'diamond', 'hexagon'].map((k, i) => custom(k, `o${i}`, 1 + i * 6.8, 3.5, 5.5, 5)), ...['star5', 'right-arrow', 'can', 'cross'].map((k, i) => custom(k, `o${i + 4}`, 1 + i * 6.8, 9.5, 5.5, 5))]);
  return pages;
}

function pathPages() {
  return [
    [title('Polygons'), polygon('f0', 1, 3, 8, 6, '0,1000 500,0 1000,1000 700,1000 500,500 300,1000'), polygon('n1', 10, 3, 8, 6, '0,0 1000,200 800,1000 200,800'), polygon('f2', 19, 3, 8, 10, '500,0 1000,400 800,1000 200,1000 0,400')],
    [title('Curves'), path_('f3', 1, 3, 12, 10, 'M0 500 C 0 0 1000 0 1000 500 C 1000 1000 0 1000 0 500 Z'), path_('o5', 14, 3, 12, 10, 'M0 1000 C 300 0 700 0 1000 1000'), path_('n4', 14, 9, 6, 5, 'M0 0 L1000 0 L500 1000 Z')],
    [title('A drawn outline with text'), custom('cloud', 'f0', 1, 3, 12, 9, ['云朵']), custom('heart', 'n5', 15, 3, 10, 9, ['heart'])],
  ];
}

function linePages() {
  return [
    [title('Lines'), line('o0', 1, 3, 27, 3), line('o1', 1, 4, 27, 8), line('o5', 14, 9, 14, 15), line('arrow', 1, 10, 12, 14)],
    [title('Dashed lines'), ...[0, 1, 2, 3].map((i) => line(`d${i}`, 1, 3.5 + i * 2.8, 27, 3.5 + i * 2.8))],
    [title('Dashed outlines'), ...[0, 1, 2, 3].map((i) => rect(`df${i}`, 1 + i * 6.8, 4, 5.5, 4)), ...[0, 1, 2, 3].map((i) => ellipse(`df${i}`, 1 + i * 6.8, 9.5, 5.5, 4))],
  ];
}

function turnPages() {
  return [
    [title('Rotated boxes'), rect('f0', 2, 5, 8, 3, ['转了三十度'], rotated(30, 2, 8)), rect('f1', 12, 4, 6, 6, ['45°'], rotated(45, 12, 8)), rect('n2', 20, 5, 6, 3, ['ninety'], rotated(90, 22, 11))],
    [title('Rotated shapes'), custom('right-arrow', 'f3', 2, 5, 8, 3, [], rotated(20, 2, 8)), custom('isosceles-triangle', 'f4', 12, 5, 6, 5, [], rotated(180, 18, 10)), custom('ellipse', 'f5', 20, 5, 6, 3, ['斜'], rotated(-30, 20, 6))],
    [title('Flipped shapes'), custom('right-triangle', 'f0', 1, 3, 6, 5, ['正'], ''), `<draw:custom-shape draw:style-name="f1" ${at(8, 3, 6, 5)}><text:p>翻转</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="right-triangle" draw:mirror-horizontal="true"/></draw:custom-shape>`, `<draw:custom-shape draw:style-name="f2" ${at(15, 3, 6, 5)}><text:p>Upside</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="right-arrow" draw:mirror-vertical="true" draw:mirror-horizontal="true"/></draw:custom-shape>`, `<draw:custom-shape draw:style-name="f3" ${at(22, 3, 5, 5)}><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="pentagon-right" draw:mirror-horizontal="true"/></draw:custom-shape>`],
  ];
}

function picturePages() {
  return [
    [title('Pictures'), image(1, 3, 12, 9, picture(1)), image(15, 3, 6, 4.5, picture(2)), frame(15, 8, 12, 4, ['图片旁的说明文字'])],
    [image(0, 0, 28, 15.75, picture(3)), frame(2, 12, 24, 2, ['A picture that covers the slide'], 'big')],
  ];
}

/**
 * Writes the decks into the folder as .ppt files: [{ name, file (the .ppt), cause }]. `pptxDecks`
 * are fidelity decks ({ name, file }) passed through LibreOffice as they are.
 */
export async function makePptDecks(folder, loProfile, pptxDecks = []) {
  await mkdir(folder, { recursive: true });
  const sources = [
    ['ppt-text', 'text frames', fodp(textPages())],
    ['ppt-shapes', 'outline kinds', fodp(shapePages())],
    ['ppt-paths', 'polygons + curves', fodp(pathPages())],
    ['ppt-lines', 'lines + dashes', fodp(linePages())],
    ['ppt-turns', 'rotation + flips', fodp(turnPages())],
    ['ppt-pictures', 'pictures', fodp(picturePages())],
    ['ppt-4x3', 'background + 4:3', fodp([...textPages().slice(0, 2), shapePages()[0]].map((p) => p.map((s) => s)), { width: 25.4, height: 19.05, background: '#eef3e8' })],
  ];
  const decks = [];
  for (const [name, cause, xml] of sources) {
    const source = path.join(folder, `${name}.fodp`);
    await writeFile(source, xml);
    decks.push({ name, source, cause });
  }
  for (const deck of pptxDecks) decks.push({ name: `pptx-${deck.name}`, source: deck.file, cause: 'from .pptx' });
  for (const deck of decks) {
    await run('soffice', ['--headless', `-env:UserInstallation=${loProfile}`, '--convert-to', 'ppt', '--outdir', folder, deck.source], { timeout: 600_000 });
    deck.file = path.join(folder, `${path.parse(deck.source).name}.ppt`);
  }
  return decks.map(({ name, file, cause }) => ({ name, file, cause }));
}
