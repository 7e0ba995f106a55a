// The third-party .docx set the Word fidelity benchmarks share: LibreOffice writes twenty from
// flat ODF text documents (styles, lists in several label formats, tables with merges, pictures,
// headers and footers, notes, links, comments, tracked changes, sections; four harder ones), pandoc
// eight from Markdown.
import { execFile } from 'node:child_process';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const run = promisify(execFile);

const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');

function png(w, h, [r, g, b]) {
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(w * 3, 0).map((_, i) => [r, g, b][i % 3])]);
  const raw = Buffer.concat(Array.from({ length: h }, () => row));
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const byte of buf) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const SENTENCES = [
  '青岚办公在本机读取和编辑文档，不上传任何内容。',
  'The quick brown fox jumps over the lazy dog near the river bank.',
  '本季度收入同比增长百分之十二，主要来自新客户。',
  'Quarterly revenue grew twelve percent, mostly from new customers.',
];

/** A flat ODF text document with the features of variant `v`. */
function fodt(v) {
  const s = (i) => SENTENCES[(v + i) % SENTENCES.length];
  const asian = (prop, value) => `fo:${prop}="${value}" style:${prop}-asian="${value}"`;
  const body = [];
  const auto = [
    `<style:style style:name="Tb" style:family="text"><style:text-properties ${asian('font-weight', 'bold')}/></style:style>`,
    `<style:style style:name="Ti" style:family="text"><style:text-properties ${asian('font-style', 'italic')}/></style:style>`,
    `<style:style style:name="Tu" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>`,
    `<style:style style:name="Ts${v}" style:family="text"><style:text-properties fo:font-size="${10 + v}pt" style:font-size-asian="${10 + v}pt" fo:color="#${(0x203040 + v * 0x101010).toString(16).slice(0, 6)}"/></style:style>`,
    `<style:style style:name="Pc" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center" fo:margin-top="0.1in" fo:margin-bottom="0.1in"/></style:style>`,
    `<style:style style:name="Pbreak" style:family="paragraph" style:parent-style-name="Standard" style:master-page-name="Landscape"/>`,
    `<text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="${['1', 'a', 'I', '一, 二, 三, ...', 'i'][v % 5]}"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.25in" fo:margin-left="0.5in"/></style:list-level-properties></text:list-level-style-number><text:list-level-style-bullet text:level="2" text:bullet-char="•"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.25in" fo:margin-left="1in"/></style:list-level-properties></text:list-level-style-bullet></text:list-style>`,
  ];
  const widths = [['8.27in', '11.69in'], ['8.5in', '11in'], ['7.17in', '10.12in']][v % 3];
  const margins = ['0.8in', '1in', '1.25in'][v % 3];
  const page = `<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="${widths[0]}" fo:page-height="${widths[1]}" fo:margin-top="${margins}" fo:margin-bottom="${margins}" fo:margin-left="${margins}" fo:margin-right="${margins}"/><style:header-style/><style:footer-style/></style:page-layout><style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="11.69in" fo:page-height="8.27in" style:print-orientation="landscape"/></style:page-layout>`;
  const heading = (level, text) => `<text:h text:style-name="Heading_20_${level}" text:outline-level="${level}">${esc(text)}</text:h>`;
  body.push(heading(1, `第 ${v + 1} 号样例文档`));
  const changes = [];
  for (let p = 0; p < 6 + v; p++) {
    const pieces = [esc(s(p))];
    if ((p + v) % 2 === 0) pieces.push(`<text:span text:style-name="Tb">${esc(s(p + 1).slice(0, 8))}</text:span>`);
    if ((p + v) % 3 === 0) pieces.push(`<text:span text:style-name="Ti">${esc(s(p + 2).slice(0, 6))}</text:span>`);
    if ((p + v) % 4 === 1) pieces.push(`<text:span text:style-name="Tu">${esc(s(p + 3).slice(0, 7))}</text:span>`);
    if ((p + v) % 3 === 1) pieces.push(`<text:span text:style-name="Ts${v}">${esc(s(p).slice(0, 5))}</text:span>`);
    if (v % 2 === 0 && p === 2) pieces.push(`<text:note text:id="n${p}" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>脚注 ${p}：${esc(s(p + 1))}</text:p></text:note-body></text:note>`);
    if (v % 3 === 0 && p === 3) pieces.push(`<text:note text:id="e${p}" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>尾注 ${p}</text:p></text:note-body></text:note>`);
    if (v % 2 === 1 && p === 1) pieces.push(`<text:a xlink:type="simple" xlink:href="https://example.org/${v}/${p}">链接 ${p}</text:a>`);
    if (v % 4 === 2 && p === 4) pieces.push(`<office:annotation><dc:creator>审阅人</dc:creator><text:p>批注 ${v}</text:p></office:annotation>`);
    if (v % 4 === 3 && p === 2) {
      changes.push(`<text:changed-region text:id="ct${p}"><text:insertion><office:change-info><dc:creator>修订人</dc:creator><dc:date>2024-01-01T00:00:00</dc:date></office:change-info></text:insertion></text:changed-region>`);
      pieces.push(`<text:change-start text:change-id="ct${p}"/>插入的文字<text:change-end text:change-id="ct${p}"/>`);
    }
    if (v % 3 === 2 && p === 5) pieces.push(`<draw:frame draw:name="img${p}" text:anchor-type="as-char" svg:width="1in" svg:height="0.5in"><draw:image><office:binary-data>${png(60, 30, [40 * v, 90, 200]).toString('base64')}</office:binary-data></draw:image></draw:frame>`);
    body.push(`<text:p${p === 0 ? ' text:style-name="Pc"' : ''}>${pieces.join('')}</text:p>`);
    if (p === 3) {
      const items = Array.from({ length: 3 + (v % 3) }, (_, i) => `<text:list-item><text:p>列表项 ${i + 1}：${esc(s(i).slice(0, 10))}</text:p>${i === 1 ? `<text:list><text:list-item><text:p>子项 ${i}</text:p></text:list-item></text:list>` : ''}</text:list-item>`);
      body.push(`<text:list text:style-name="L1">${items.join('')}</text:list>`);
      body.push(heading(2, `第二级标题 ${v}`));
    }
    if (p === 4 && v % 2 === 0) {
      const cell = (t, attrs = '') => `<table:table-cell office:value-type="string"${attrs}><text:p>${t}</text:p></table:table-cell>`;
      body.push(`<table:table table:name="T${v}"><table:table-column table:number-columns-repeated="3"/><table:table-row>${cell('合并两列', ' table:number-columns-spanned="2"')}<table:covered-table-cell/>${cell('合并两行', ' table:number-rows-spanned="2"')}</table:table-row><table:table-row>${cell('甲')}${cell('乙')}<table:covered-table-cell/></table:table-row><table:table-row>${cell('丙')}${cell('丁')}${cell('戊')}</table:table-row></table:table>`);
    }
  }
  if (v % 5 === 1) body.push(`<text:p text:style-name="Pbreak">横向页面上的一段。</text:p>`);
  const masters = `<style:master-page style:name="Standard" style:page-layout-name="pm1">${v % 3 !== 1 ? `<style:header><text:p>页眉 ${v}</text:p></style:header><style:footer><text:p>页脚 ${v}</text:p></style:footer>` : ''}</style:master-page><style:master-page style:name="Landscape" style:page-layout-name="pm2"/>`;
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles><style:style style:name="Standard" style:family="paragraph"><style:text-properties fo:font-size="11pt" style:font-size-asian="11pt"/></style:style><style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:default-outline-level="1"><style:text-properties ${asian('font-size', '18pt')} ${asian('font-weight', 'bold')}/></style:style><style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:default-outline-level="2"><style:text-properties ${asian('font-size', '14pt')} ${asian('font-weight', 'bold')}/></style:style></office:styles>
<office:automatic-styles>${auto.join('')}${page}</office:automatic-styles>
<office:master-styles>${masters}</office:master-styles>
<office:body><office:text>${changes.length ? `<text:tracked-changes>${changes.join('')}</text:tracked-changes>` : ''}${body.join('\n')}</office:text></office:body></office:document>`;
}

const NS = 'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/"';

/**
 * A harder flat ODF text document: formatting through paragraph and character styles, numbered
 * headings, multi-level and restarted lists, other bullets, pictures anchored to paragraphs
 * (beside, over and behind the text) and in the header, a page-number footer, a nested table with
 * merges and a repeated header row.
 */
function fodtHard(v) {
  const s = (i) => SENTENCES[(v + i) % SENTENCES.length];
  const asian = (prop, value) => `fo:${prop}="${value}" style:${prop}-asian="${value}"`;
  const picture = (name, attrs, w, h, color) =>
    `<draw:frame draw:style-name="${attrs}" draw:name="${name}" text:anchor-type="${attrs === 'Fin' ? 'as-char' : 'paragraph'}" svg:width="${w}in" svg:height="${h}in"${attrs === 'Fin' ? '' : ' svg:x="0.2in" svg:y="0.1in"'}><draw:image><office:binary-data>${png(40, 20, color).toString('base64')}</office:binary-data></draw:image></draw:frame>`;
  const styles = [
    `<style:style style:name="Standard" style:family="paragraph"><style:text-properties fo:font-size="11pt" style:font-size-asian="11pt"/></style:style>`,
    `<style:style style:name="Strong_20_para" style:display-name="Strong para" style:family="paragraph" style:parent-style-name="Standard"><style:text-properties ${asian('font-weight', 'bold')}/></style:style>`,
    `<style:style style:name="Lead" style:family="paragraph" style:parent-style-name="Strong_20_para"><style:text-properties ${asian('font-style', 'italic')}/></style:style>`,
    `<style:style style:name="Emphasis" style:family="text"><style:text-properties ${asian('font-style', 'italic')}/></style:style>`,
    `<style:style style:name="Strong_20_Emphasis" style:display-name="Strong Emphasis" style:family="text"><style:text-properties ${asian('font-weight', 'bold')}/></style:style>`,
    `<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:default-outline-level="1"><style:text-properties ${asian('font-size', '16pt')} ${asian('font-weight', 'bold')}/></style:style>`,
    `<style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:default-outline-level="2"><style:text-properties ${asian('font-size', '13pt')} ${asian('font-weight', 'bold')}/></style:style>`,
  ];
  const level = (n, format, prefix, suffix, display) =>
    `<text:outline-level-style text:level="${n}" style:num-format="${format}" style:num-prefix="${prefix}" style:num-suffix="${suffix}" text:display-levels="${display}"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="space"/></style:list-level-properties></text:outline-level-style>`;
  const outline = `<text:outline-style style:name="Outline">${level(1, ['1', '一, 二, 三, ...', 'I', 'A'][v % 4], v % 4 === 1 ? '第' : '', v % 4 === 1 ? '章' : '.', 1)}${level(2, '1', '', '', 2)}</text:outline-style>`;
  const numbered = (n, format, display, suffix = '.') =>
    `<text:list-level-style-number text:level="${n}" style:num-suffix="${suffix}" style:num-format="${format}" text:display-levels="${display}"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.3in" fo:margin-left="${0.4 * n}in"/></style:list-level-properties></text:list-level-style-number>`;
  const bullet = (n, char) =>
    `<text:list-level-style-bullet text:level="${n}" text:bullet-char="${char}"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.25in" fo:margin-left="${0.4 * n}in"/></style:list-level-properties></text:list-level-style-bullet>`;
  const auto = [
    `<text:list-style style:name="LM">${numbered(1, ['1', 'A', 'i', 'a'][v % 4], 1)}${numbered(2, '1', 2)}${numbered(3, 'a', 1, ')')}</text:list-style>`,
    `<text:list-style style:name="LB">${bullet(1, ['◆', '✓', '■', '➢'][v % 4])}${bullet(2, '○')}</text:list-style>`,
    `<style:style style:name="Tbi" style:family="text"><style:text-properties ${asian('font-weight', 'bold')} ${asian('font-style', 'italic')}/></style:style>`,
    `<style:style style:name="Fin" style:family="graphic"><style:graphic-properties style:vertical-pos="top" style:vertical-rel="baseline"/></style:style>`,
    `<style:style style:name="Fright" style:family="graphic"><style:graphic-properties style:wrap="left" style:horizontal-pos="right" style:horizontal-rel="paragraph"/></style:style>`,
    `<style:style style:name="Fover" style:family="graphic"><style:graphic-properties style:wrap="run-through" style:run-through="foreground" style:horizontal-pos="from-left" style:horizontal-rel="paragraph"/></style:style>`,
    `<style:style style:name="Fbehind" style:family="graphic"><style:graphic-properties style:wrap="run-through" style:run-through="background" style:horizontal-pos="from-left" style:horizontal-rel="paragraph"/></style:style>`,
    `<style:style style:name="Tab" style:family="table-row"><style:table-row-properties/></style:style>`,
  ];
  const item = (text, inner = '') => `<text:list-item><text:p>${text}</text:p>${inner}</text:list-item>`;
  const h = (n, text) => `<text:h text:style-name="Heading_20_${n}" text:outline-level="${n}">${esc(text)}</text:h>`;
  const cell = (t, attrs = '') => `<table:table-cell office:value-type="string"${attrs}><text:p>${t}</text:p></table:table-cell>`;
  const nested = `<table:table table:name="N${v}"><table:table-column table:number-columns-repeated="2"/><table:table-row>${cell('内表合并', ' table:number-columns-spanned="2"')}<table:covered-table-cell/></table:table-row><table:table-row>${cell('内一')}${cell('<text:span text:style-name="Strong_20_Emphasis">内二粗</text:span>')}</table:table-row></table:table>`;
  const body = [
    h(1, `总则 ${v}`),
    `<text:p text:style-name="Lead">${esc(s(0))}</text:p>`,
    `<text:p text:style-name="Strong_20_para">${esc(s(1))}</text:p>`,
    `<text:p>${esc(s(2))}<text:span text:style-name="Emphasis">${esc(s(3).slice(0, 9))}</text:span>，<text:span text:style-name="Tbi">Bold italic ${v}</text:span>。</text:p>`,
    `<text:p>${picture('beside', 'Fright', 1.2, 0.6, [200, 60, 40])}${esc(s(0))}${esc(s(1))}</text:p>`,
    h(2, `范围 ${v}`),
    `<text:list text:style-name="LM">${item(`条款甲 ${v}`, `<text:list>${item('细则一', `<text:list>${item('要点 a')}${item('要点 b')}</text:list>`)}${item('细则二')}</text:list>`)}${item(`条款乙 ${v}`)}</text:list>`,
    `<text:p>${esc(s(3))}</text:p>`,
    `<text:list text:style-name="LM" text:continue-numbering="true">${item(`条款丙 ${v}`)}</text:list>`,
    `<text:list text:style-name="LM"><text:list-item text:start-value="${5 + v}"><text:p>重新编号 ${v}</text:p></text:list-item>${item('其后一项')}</text:list>`,
    `<text:list text:style-name="LB">${item(`要求一 ${v}`, `<text:list>${item('次级要求')}</text:list>`)}${item('要求二')}</text:list>`,
    h(1, `附表 ${v}`),
    `<text:p>${picture('over', 'Fover', 1.5, 0.4, [40, 160, 90])}${esc(s(1))}</text:p>`,
    `<text:p>${picture('behind', 'Fbehind', 1.5, 0.4, [230, 230, 120])}${esc(s(2))}</text:p>`,
    `<text:p>${picture('inline', 'Fin', 0.8, 0.4, [90, 90, 220])} 行内图片 ${v}</text:p>`,
    `<table:table table:name="T${v}"><table:table-column table:number-columns-repeated="3"/><table:table-header-rows><table:table-row>${cell('<text:span text:style-name="Strong_20_Emphasis">名称</text:span>')}${cell('<text:span text:style-name="Strong_20_Emphasis">说明</text:span>')}${cell('<text:span text:style-name="Strong_20_Emphasis">备注</text:span>')}</table:table-row></table:table-header-rows><table:table-row>${cell('跨两行', ' table:number-rows-spanned="2"')}${cell('跨两列', ' table:number-columns-spanned="2"')}<table:covered-table-cell/></table:table-row><table:table-row><table:covered-table-cell/><table:table-cell office:value-type="string"><text:p>嵌套：</text:p>${nested}</table:table-cell>${cell('<text:span text:style-name="Emphasis">斜体格</text:span>')}</table:table-row></table:table>`,
    `<text:p>${esc(s(0))}</text:p>`,
  ];
  const masters = `<style:master-page style:name="Standard" style:page-layout-name="pm1"><style:header><text:p>${picture('logo', 'Fin', 0.4, 0.2, [20, 20, 20])} 公司页眉 ${v}</text:p></style:header><style:footer><text:p>第 <text:page-number text:select-page="current">1</text:page-number> 页 共 <text:page-count>1</text:page-count> 页</text:p></style:footer></style:master-page>`;
  const page = `<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.27in" fo:page-height="11.69in" fo:margin-top="1in" fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/><style:header-style/><style:footer-style/></style:page-layout>`;
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document ${NS} office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>${styles.join('')}${outline}</office:styles>
<office:automatic-styles>${auto.join('')}${page}</office:automatic-styles>
<office:master-styles>${masters}</office:master-styles>
<office:body><office:text>${body.join('\n')}</office:text></office:body></office:document>`;
}

/** Markdown for pandoc: headings, emphasis, lists, links, footnotes, a table. */
function markdown(v) {
  const s = (i) => SENTENCES[(v + i) % SENTENCES.length];
  return `# 文档 ${v}\n\n${s(0)} **${s(1).slice(0, 8)}** 和 *${s(2).slice(0, 6)}*。[^1]\n\n[^1]: 脚注 ${v}。\n\n## 小节\n\n1. 第一项 ${s(1)}\n2. 第二项\n    - 子项 **粗体**\n3. 第三项\n\n访问 [示例](https://example.org/${v}) 了解更多。\n\n| 项目 | 数量 |\n|---|---|\n| 苹果 | ${v} |\n| 梨 | ${v + 1} |\n\n${s(3)}\n\n最后一段 ${v}。\n`;
}

/** Markdown with lists in other label styles and starts, strong emphasis inside a table, a sized picture. */
function markdownHard(v) {
  const s = (i) => SENTENCES[(v + i) % SENTENCES.length];
  return `# 附录 ${v}\n\n***${s(1).slice(0, 10)}*** 与 **加粗 ${v}**。\n\na. 甲项 ${s(0).slice(0, 6)}\nb. 乙项\n    i. 小项一\n    ii. 小项二\nc. 丙项\n\n${5 + v}. 第五起\n${6 + v}. 接着\n\n![图 ${v}](picture-${v}.png){width=${1 + v / 2}in}\n\n| 名称 | **重点** |\n|---|---|\n| *斜体* | 普通 |\n\n结束 ${v}。\n`;
}

/** LibreOffice headless with a profile of its own under `work`. */
export function sofficeIn(work) {
  const profile = `file://${work}/lo-profile`;
  return async (...args) => {
    await run('soffice', ['--headless', `-env:UserInstallation=${profile}`, ...args], { timeout: 600_000 });
  };
}

/** Writes the set into `work`/in; returns the .docx names, sorted. */
export async function makeInputs(work) {
  const soffice = sofficeIn(work);
  const src = path.join(work, 'src');
  await mkdir(src, { recursive: true });
  const sources = [];
  for (let v = 0; v < 20; v++) {
    const file = path.join(src, `lo-${String(v).padStart(2, '0')}.fodt`);
    await writeFile(file, v < 16 ? fodt(v) : fodtHard(v));
    sources.push(file);
  }
  await soffice('--convert-to', 'docx', '--outdir', path.join(work, 'in'), ...sources);
  let pandoc = 0;
  try {
    for (let v = 0; v < 8; v++) {
      const md = path.join(src, `pandoc-${v}.md`);
      if (v >= 6) await writeFile(path.join(src, `picture-${v}.png`), png(80, 40, [30 * v, 120, 80]));
      await writeFile(md, v < 6 ? markdown(v) : markdownHard(v));
      await run('pandoc', [md, '-o', path.join(work, 'in', `pandoc-${v}.docx`)], { cwd: src });
      pandoc++;
    }
  } catch {
    console.log('(pandoc not available: only LibreOffice-written inputs)');
  }
  return (await readdir(path.join(work, 'in'))).filter((f) => f.endsWith('.docx')).sort();
}

