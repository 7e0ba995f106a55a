// The fidelity benchmark's decks, each tagged with the cause of difference it exercises: decks
// written by pptxgenjs, by LibreOffice (from flat ODP) and built part by part here.
import { execFile } from 'node:child_process';
import { copyFile, mkdir, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { promisify } from 'node:util';
import { deflateRawSync } from 'node:zlib';
import { makeSlidesDeck, picture } from './80-slides-deck.mjs';

const run = promisify(execFile);
const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

// ---------------------------------------------------------------- a minimal ZIP writer
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function zip(files) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const [name, content] of Object.entries(files)) {
    const data = Buffer.isBuffer(content) ? content : Buffer.from(content, 'utf8');
    const packed = deflateRawSync(data);
    const nameBytes = Buffer.from(name, 'utf8');
    const crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6);
    local.writeUInt16LE(8, 8);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(packed.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt16LE(8, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, packed);
    centrals.push(central, nameBytes);
    offset += 30 + nameBytes.length + packed.length;
  }
  const centralBytes = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(Object.keys(files).length, 8);
  end.writeUInt16LE(Object.keys(files).length, 10);
  end.writeUInt32LE(centralBytes.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, centralBytes, end]);
}

// ---------------------------------------------------------------- hand-built packages
const NS =
  'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/';
const rels = (entries) =>
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${entries
    .map(([id, type, target]) => `<Relationship Id="${id}" Type="${type.startsWith('http') ? type : REL + type}" Target="${target}"/>`)
    .join('')}</Relationships>`;

const THEME = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><a:theme ${NS} name="Bench"><a:themeElements>
<a:clrScheme name="Bench"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2><a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2><a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4><a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6><a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink></a:clrScheme>
<a:fontScheme name="Bench"><a:majorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>
<a:fmtScheme name="Bench"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:lumMod val="110000"/><a:satMod val="105000"/><a:tint val="67000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:lumMod val="105000"/><a:satMod val="109000"/><a:tint val="81000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="5400000" scaled="0"/></a:gradFill><a:solidFill><a:schemeClr val="phClr"><a:shade val="80000"/></a:schemeClr></a:solidFill></a:fillStyleLst>
<a:lnStyleLst><a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst>
<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>
<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"><a:tint val="95000"/></a:schemeClr></a:solidFill><a:solidFill><a:schemeClr val="phClr"><a:shade val="90000"/></a:schemeClr></a:solidFill></a:bgFillStyleLst></a:fmtScheme>
</a:themeElements></a:theme>`;

const xfrm = (x, y, w, h, extra = '') => `<a:xfrm${extra}><a:off x="${Math.round(x * 12700)}" y="${Math.round(y * 12700)}"/><a:ext cx="${Math.round(w * 12700)}" cy="${Math.round(h * 12700)}"/></a:xfrm>`;
let shapeId = 10;

/** A shape: placeholder attributes, box in points (or none), geometry, fill, style, body. */
function sp({ ph, box, geom = '', spPr = '', style = '', bodyPr = '<a:bodyPr/>', lstStyle = '', paras }) {
  const id = shapeId++;
  const nv = `<p:nvSpPr><p:cNvPr id="${id}" name="s${id}"/><p:cNvSpPr/><p:nvPr>${ph ? `<p:ph ${ph}/>` : ''}</p:nvPr></p:nvSpPr>`;
  const body = paras === undefined ? '' : `<p:txBody>${bodyPr}<a:lstStyle>${lstStyle}</a:lstStyle>${paras}</p:txBody>`;
  return `<p:sp>${nv}<p:spPr>${box ? xfrm(...box) : ''}${geom}${spPr}</p:spPr>${style}${body}</p:sp>`;
}

/** A paragraph: runs as text or [text, rPr attributes, rPr children]. */
function p(runs, pPr = '') {
  const list = Array.isArray(runs) ? runs : [runs];
  const body = list.map((r) => (typeof r === 'string' ? `<a:r><a:rPr lang="zh-CN"/><a:t>${esc(r)}</a:t></a:r>` : `<a:r><a:rPr lang="zh-CN" ${r[1] ?? ''}>${r[2] ?? ''}</a:rPr><a:t>${esc(r[0])}</a:t></a:r>`));
  return `<a:p>${pPr}${body.join('')}</a:p>`;
}

const TX_STYLES = `<p:txStyles>
<p:titleStyle><a:lvl1pPr algn="ctr"><a:defRPr sz="4000" b="1"><a:solidFill><a:schemeClr val="accent1"/></a:solidFill><a:latin typeface="+mj-lt"/></a:defRPr></a:lvl1pPr></p:titleStyle>
<p:bodyStyle>
<a:lvl1pPr marL="342900" indent="-342900"><a:spcBef><a:spcPts val="1000"/></a:spcBef><a:buFont typeface="Arial"/><a:buChar char="•"/><a:defRPr sz="2800"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr>
<a:lvl2pPr marL="742950" indent="-285750"><a:spcBef><a:spcPts val="500"/></a:spcBef><a:buFont typeface="Arial"/><a:buChar char="–"/><a:defRPr sz="2400"><a:solidFill><a:schemeClr val="accent2"/></a:solidFill></a:defRPr></a:lvl2pPr>
<a:lvl3pPr marL="1143000" indent="-228600"><a:spcBef><a:spcPts val="500"/></a:spcBef><a:buFont typeface="Arial"/><a:buChar char="»"/><a:defRPr sz="2000" i="1"><a:solidFill><a:schemeClr val="tx2"/></a:solidFill></a:defRPr></a:lvl3pPr>
</p:bodyStyle>
<p:otherStyle><a:lvl1pPr><a:defRPr sz="1800"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr></p:otherStyle>
</p:txStyles>`;

function master() {
  shapeId = 2;
  const tree =
    sp({ ph: 'type="title"', box: [36, 20, 648, 80], bodyPr: '<a:bodyPr anchor="ctr"/>', paras: p('母版标题') }) +
    sp({ ph: 'type="body" idx="1"', box: [36, 120, 648, 380], bodyPr: '<a:bodyPr/>', paras: p('母版正文') });
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sldMaster ${NS}><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${tree}</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>${TX_STYLES}</p:sldMaster>`;
}

function layout() {
  const tree =
    sp({ ph: 'type="title"', paras: '<a:p><a:endParaRPr/></a:p>' }) +
    sp({ ph: 'idx="1"', box: [36, 120, 648, 380], lstStyle: '<a:lvl1pPr><a:defRPr sz="2600"/></a:lvl1pPr>', paras: '<a:p><a:endParaRPr/></a:p>' });
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sldLayout ${NS} type="obj"><p:cSld name="Title and Content"><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${tree}</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>`;
}

/** A package from slides: each { tree, rels: [[id, type, target]], parts: {path: content} }. */
function handDeck(slides, { width = 720, height = 540 } = {}) {
  const files = {};
  const types = [
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
    '<Default Extension="xml" ContentType="application/xml"/>',
    '<Default Extension="png" ContentType="image/png"/>',
    '<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>',
    '<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/>',
    '<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/>',
    '<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>',
  ];
  files['_rels/.rels'] = rels([['rId1', 'officeDocument', 'ppt/presentation.xml']]);
  const presRels = [
    ['rId1', 'slideMaster', 'slideMasters/slideMaster1.xml'],
    ['rId2', 'theme', 'theme/theme1.xml'],
  ];
  const ids = [];
  slides.forEach((s, i) => {
    const n = i + 1;
    presRels.push([`rId${10 + n}`, 'slide', `slides/slide${n}.xml`]);
    ids.push(`<p:sldId id="${255 + n}" r:id="rId${10 + n}"/>`);
    types.push(`<Override PartName="/ppt/slides/slide${n}.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>`);
    files[`ppt/slides/slide${n}.xml`] =
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld ${NS}><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${s.tree}</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>`;
    files[`ppt/slides/_rels/slide${n}.xml.rels`] = rels([['rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml'], ...(s.rels ?? [])]);
    for (const [part, content] of Object.entries(s.parts ?? {})) {
      files[part] = content;
      if (part.endsWith('.xml') && !part.includes('_rels') && s.types?.[part]) types.push(`<Override PartName="/${part}" ContentType="${s.types[part]}"/>`);
    }
  });
  files['ppt/presentation.xml'] =
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:presentation ${NS}><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>${ids.join('')}</p:sldIdLst><p:sldSz cx="${width * 12700}" cy="${height * 12700}"/><p:notesSz cx="6858000" cy="9144000"/><p:defaultTextStyle><a:lvl1pPr><a:defRPr sz="1800"><a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr></p:defaultTextStyle></p:presentation>`;
  files['ppt/_rels/presentation.xml.rels'] = rels(presRels);
  files['ppt/slideMasters/slideMaster1.xml'] = master();
  files['ppt/slideMasters/_rels/slideMaster1.xml.rels'] = rels([
    ['rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml'],
    ['rId2', 'theme', '../theme/theme1.xml'],
  ]);
  files['ppt/slideLayouts/slideLayout1.xml'] = layout();
  files['ppt/slideLayouts/_rels/slideLayout1.xml.rels'] = rels([['rId1', 'slideMaster', '../slideMasters/slideMaster1.xml']]);
  files['ppt/theme/theme1.xml'] = THEME;
  files['[Content_Types].xml'] = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">${types.join('')}</Types>`;
  return zip(files);
}

const title = (text) => sp({ ph: 'type="title"', paras: p(text) });
const body = (paras, bodyPr = '<a:bodyPr/>') => sp({ ph: 'idx="1"', bodyPr, paras });
const lvl = (n) => `<a:pPr lvl="${n}"/>`;

function inheritanceDeck() {
  const sentence = 'Quarterly figures are reviewed with every team lead before the plan is fixed';
  return handDeck([
    { tree: title('Inheritance of master styles') + body(p('First level from the body style') + p('Second level in the accent colour', lvl(1)) + p('Third level, italic and smaller', lvl(2)) + p('Back at the first level')) },
    { tree: title('版式与母版的文字样式') + body(p('第一级：母版正文样式') + p('第二级：强调色', lvl(1)) + p('第三级：斜体', lvl(2)) + p('Mixed 中文 and English text')) },
    { tree: title('Stored autofit scale') + body(Array.from({ length: 9 }, (_, i) => p(`${sentence} (${i + 1})`)).join(''), '<a:bodyPr><a:normAutofit fontScale="55000" lnSpcReduction="20000"/></a:bodyPr>') },
    { tree: title('Shrink until it fits') + body(Array.from({ length: 8 }, (_, i) => p(`${sentence} — ${i + 1}`)).join(''), '<a:bodyPr><a:normAutofit/></a:bodyPr>') },
    {
      tree:
        title('Insets, anchoring, columns') +
        sp({ box: [40, 130, 300, 150], spPr: '<a:solidFill><a:srgbClr val="DDEBF7"/></a:solidFill>', bodyPr: '<a:bodyPr lIns="182880" tIns="182880" anchor="b"/>', paras: p('Anchored at the bottom with wide insets') }) +
        sp({ box: [380, 130, 300, 150], spPr: '<a:solidFill><a:srgbClr val="FBE5D6"/></a:solidFill>', bodyPr: '<a:bodyPr anchor="ctr"/>', paras: p([['Centred', 'b="1"']], '<a:pPr algn="ctr"/>') + p('second line right', '<a:pPr algn="r"/>') }) +
        sp({ box: [40, 310, 640, 190], spPr: '<a:ln w="12700"><a:solidFill><a:srgbClr val="7F7F7F"/></a:solidFill></a:ln>', bodyPr: '<a:bodyPr numCol="2" spcCol="365760"/>', paras: Array.from({ length: 8 }, (_, i) => p(`Column text line ${i + 1} with words`)).join('') }),
    },
    {
      tree:
        title('Vertical text') +
        sp({ box: [60, 120, 90, 380], spPr: '<a:solidFill><a:srgbClr val="E2F0D9"/></a:solidFill>', bodyPr: '<a:bodyPr vert="vert" anchor="ctr"/>', paras: p('Rotated text runs down') }) +
        sp({ box: [200, 120, 90, 380], spPr: '<a:solidFill><a:srgbClr val="FFF2CC"/></a:solidFill>', bodyPr: '<a:bodyPr vert="vert270" anchor="ctr"/>', paras: p('Rotated text runs up') }) +
        sp({ box: [340, 120, 340, 380], bodyPr: '<a:bodyPr/>', paras: p([['Bold ', 'b="1"'], ['italic ', 'i="1"'], ['underlined ', 'u="sng"'], ['red', '', '<a:solidFill><a:srgbClr val="C00000"/></a:solidFill>'], [' and 32 pt', 'sz="3200"']]) }),
    },
  ]);
}

function bulletsDeck() {
  const auto = (type, start = '') => `<a:pPr marL="457200" indent="-457200"><a:buFont typeface="+mj-lt"/><a:buAutoNum type="${type}"${start}/></a:pPr>`;
  const list = (type, start, n = 4, text = 'Numbered item') => Array.from({ length: n }, (_, i) => p(`${text} ${i + 1}`, auto(type, start))).join('');
  return handDeck([
    { tree: title('Arabic and roman numbers') + body(list('arabicPeriod', '') + list('romanUcPeriod', '', 3)) },
    { tree: title('Letters, start at 5') + body(list('alphaLcParenR', '') + list('arabicParenR', ' startAt="5"', 3)) },
    { tree: title('圈码与中文编号') + body(list('circleNumDbPlain', '', 3, '圈码条目') + list('ea1ChsPeriod', '', 3, '中文编号')) },
    {
      tree:
        title('Bullet characters') +
        body(
          p('Square red bullet at 150 %', '<a:pPr><a:buClr><a:srgbClr val="C00000"/></a:buClr><a:buSzPct val="150000"/><a:buChar char="■"/></a:pPr>') +
            p('Arrow bullet', '<a:pPr><a:buChar char="➢"/></a:pPr>') +
            p('No bullet here', '<a:pPr marL="0" indent="0"><a:buNone/></a:pPr>') +
            p('Default bullet again') +
            p('Second level dash', lvl(1)),
        ),
    },
    { tree: title('Hanging indents') + body(Array.from({ length: 3 }, (_, i) => p(`A long bulleted paragraph ${i + 1} that wraps onto a second line to show how the hanging indent lines up the text`)).join('')) },
  ]);
}

function breakingDeck() {
  const latin = 'Presentations are read quickly when their lines break between words: known issues, quickly fixed, stay readable — even with hyphenated well-known compound-words.';
  const cjk = '青岚办公在本机读取演示文稿，不上传任何内容。中文段落按字符换行，但句号、逗号等标点不能出现在行首，左括号（例如这里）不能留在行尾。';
  const mixed = '混合排版 mixed text：中文与 English words 交替出现，URL 如 https://example.com/a/very/long/path/that/cannot/break 也要处理。';
  const box = (y, text, w = 640, sz = 2000) => sp({ box: [40, y, w, 130], spPr: '<a:ln w="6350"><a:solidFill><a:srgbClr val="A5A5A5"/></a:solidFill></a:ln>', bodyPr: '<a:bodyPr/>', paras: p([[text, `sz="${sz}"`]]) });
  return handDeck([
    { tree: title('Latin line breaking') + box(130, latin) + box(300, latin, 320, 1800) },
    { tree: title('中文换行规则') + box(130, cjk) + box(300, cjk, 320, 1800) },
    { tree: title('Mixed scripts') + box(130, mixed) + box(300, mixed, 320, 1800) },
    { tree: title('Long words') + box(130, 'Supercalifragilisticexpialidocious-antidisestablishmentarianism', 200, 2400) + box(300, 'pneumonoultramicroscopicsilicovolcanoconiosis', 240, 2000) },
    { tree: title('Spacing') + body(p('Line spacing 150 %', '<a:pPr><a:lnSpc><a:spcPct val="150000"/></a:lnSpc></a:pPr>') + p('Space before 24 pt', '<a:pPr><a:spcBef><a:spcPts val="2400"/></a:spcBef></a:pPr>') + p('Exactly 40 pt lines in this paragraph that wraps around once more', '<a:pPr><a:lnSpc><a:spcPts val="4000"/></a:lnSpc></a:pPr>')) },
  ]);
}

function styleRef(fill, line, font) {
  return `<p:style><a:lnRef idx="${line}"><a:schemeClr val="accent1"><a:shade val="50000"/></a:schemeClr></a:lnRef><a:fillRef idx="${fill}"><a:schemeClr val="accent1"/></a:fillRef><a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef><a:fontRef idx="minor"><a:schemeClr val="${font}"/></a:fontRef></p:style>`;
}

function shapesDeck() {
  const geom = (prst, av = '') => `<a:prstGeom prst="${prst}"><a:avLst>${av}</a:avLst></a:prstGeom>`;
  const styled = (prst, x, y, w, h, text, av = '') => sp({ box: [x, y, w, h], geom: geom(prst, av), style: styleRef(1, 2, 'lt1'), bodyPr: '<a:bodyPr anchor="ctr"/>', paras: p(text, '<a:pPr algn="ctr"/>') });
  const grad = (kind) =>
    `<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FFC000"/></a:gs><a:gs pos="100000"><a:srgbClr val="C00000"/></a:gs></a:gsLst>${kind === 'lin' ? '<a:lin ang="0" scaled="0"/>' : '<a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path>'}</a:gradFill>`;
  const line = (x, y, w, h, head, tail) =>
    `<p:cxnSp><p:nvCxnSpPr><p:cNvPr id="${shapeId++}" name="l"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>${xfrm(x, y, w, h)}<a:prstGeom prst="straightConnector1"><a:avLst/></a:prstGeom><a:ln w="28575"><a:solidFill><a:srgbClr val="2F5597"/></a:solidFill><a:headEnd type="${head}"/><a:tailEnd type="${tail}"/></a:ln></p:spPr></p:cxnSp>`;
  return handDeck([
    { tree: title('Shape style references') + styled('rect', 40, 130, 200, 120, 'Blue box, white text') + styled('roundRect', 260, 130, 200, 120, 'Rounded') + styled('ellipse', 480, 130, 200, 120, 'Ellipse') + styled('triangle', 40, 300, 200, 180, 'Tri') + styled('hexagon', 260, 300, 200, 180, 'Hexagon') + styled('diamond', 480, 300, 200, 180, 'Decision') },
    { tree: title('Arrows and chevrons') + styled('rightArrow', 40, 140, 200, 100, 'Next') + styled('leftArrow', 260, 140, 200, 100, 'Back') + styled('chevron', 480, 140, 200, 100, '') + styled('upArrow', 60, 290, 120, 200, '') + styled('downArrow', 220, 290, 120, 200, '') + styled('leftRightArrow', 380, 330, 300, 100, 'Both') },
    { tree: title('Callouts and flowchart') + styled('wedgeRectCallout', 40, 130, 200, 110, 'Callout') + styled('wedgeEllipseCallout', 280, 130, 200, 110, 'Oval') + styled('flowChartProcess', 500, 130, 180, 100, 'Process') + styled('flowChartDecision', 40, 320, 180, 140, 'Yes?') + styled('flowChartTerminator', 260, 340, 180, 80, 'End') + styled('flowChartDocument', 480, 320, 180, 120, 'Doc') },
    {
      tree:
        title('Gradients and patterns') +
        sp({ box: [40, 130, 200, 200], geom: geom('rect'), spPr: grad('lin') }) +
        sp({ box: [260, 130, 200, 200], geom: geom('ellipse'), spPr: grad('path') }) +
        sp({ box: [480, 130, 200, 200], geom: geom('rect'), spPr: '<a:pattFill prst="pct50"><a:fgClr><a:srgbClr val="70AD47"/></a:fgClr><a:bgClr><a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill>' }) +
        sp({ box: [40, 360, 640, 120], geom: geom('rect'), style: styleRef(2, 0, 'dk1'), bodyPr: '<a:bodyPr anchor="ctr"/>', paras: p('Gradient from the theme fill list', '<a:pPr algn="ctr"/>') }),
    },
    {
      tree:
        title('Lines and custom paths') +
        line(40, 140, 300, 0, 'none', 'triangle') +
        line(40, 200, 300, 80, 'oval', 'stealth') +
        line(380, 140, 0, 150, 'none', 'arrow') +
        sp({
          box: [420, 140, 260, 200],
          geom: '<a:custGeom><a:avLst/><a:gdLst/><a:rect l="0" t="0" r="r" b="b"/><a:pathLst><a:path w="100" h="100"><a:moveTo><a:pt x="0" y="100"/></a:moveTo><a:lnTo><a:pt x="50" y="0"/></a:lnTo><a:cubicBezTo><a:pt x="70" y="40"/><a:pt x="90" y="60"/><a:pt x="100" y="100"/></a:cubicBezTo><a:close/></a:path></a:pathLst></a:custGeom>',
          spPr: '<a:solidFill><a:srgbClr val="5B9BD5"/></a:solidFill><a:ln w="19050"><a:solidFill><a:srgbClr val="1F3864"/></a:solidFill><a:prstDash val="dash"/></a:ln>',
        }) +
        sp({ box: [40, 320, 340, 160], geom: geom('rect'), spPr: '<a:solidFill><a:schemeClr val="accent2"><a:lumMod val="60000"/><a:lumOff val="40000"/></a:schemeClr></a:solidFill>', bodyPr: '<a:bodyPr anchor="ctr"/>', paras: p('lumMod / lumOff colour', '<a:pPr algn="ctr"/>') }),
    },
  ]);
}

function picturesDeck() {
  const png = picture(3);
  const pic = (x, y, w, h, crop, geomName = 'rect') =>
    `<p:pic><p:nvPicPr><p:cNvPr id="${shapeId++}" name="p"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rImg"/>${crop ? `<a:srcRect ${crop}/>` : ''}<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>${xfrm(x, y, w, h)}<a:prstGeom prst="${geomName}"><a:avLst/></a:prstGeom></p:spPr></p:pic>`;
  const withImage = (tree) => ({ tree, rels: [['rImg', 'image', '../media/image1.png']], parts: { 'ppt/media/image1.png': png } });
  return handDeck([
    withImage(title('Picture as is') + pic(120, 120, 480, 360)),
    withImage(title('Cropped picture') + pic(40, 140, 300, 300, 'l="25000" t="10000" r="25000" b="30000"') + pic(380, 140, 300, 300, 't="40000"')),
    withImage(title('Picture fill on a shape') + sp({ box: [60, 140, 280, 280], geom: '<a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom>', spPr: '<a:blipFill><a:blip r:embed="rImg"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>' }) + pic(380, 140, 280, 280, '', 'roundRect')),
    withImage(title('Rotated and flipped') + sp({ box: [100, 200, 200, 120], geom: '<a:prstGeom prst="rightArrow"><a:avLst/></a:prstGeom>', spPr: '<a:solidFill><a:srgbClr val="ED7D31"/></a:solidFill>' }).replace('<a:xfrm>', '<a:xfrm rot="2700000">') + sp({ box: [400, 200, 200, 120], geom: '<a:prstGeom prst="rightArrow"><a:avLst/></a:prstGeom>', spPr: '<a:solidFill><a:srgbClr val="4472C4"/></a:solidFill>' }).replace('<a:xfrm>', '<a:xfrm flipH="1">')),
  ]);
}

export function smartArtDeck() {
  const DGM = 'http://schemas.openxmlformats.org/drawingml/2006/diagram';
  const DSP = 'http://schemas.microsoft.com/office/drawing/2008/diagram';
  const slides = [];
  const layouts = [
    ['Process', ['计划', '执行', '检查', '改进'], 'rightArrow'],
    ['Cycle', ['Read', 'Draw', 'Edit', 'Save'], 'ellipse'],
    ['Hierarchy', ['Lead', 'Team A', 'Team B'], 'roundRect'],
  ];
  layouts.forEach(([name, texts, prst], k) => {
    const n = k + 1;
    const shapes = texts
      .map((t, i) => {
        const x = 20 + i * (600 / texts.length);
        const y = name === 'Hierarchy' && i > 0 ? 180 : 40;
        return `<dsp:sp modelId="{S${n}-${i}}"><dsp:nvSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvSpPr/></dsp:nvSpPr><dsp:spPr>${xfrm(x, y, 600 / texts.length - 20, 110)}<a:prstGeom prst="${prst}"><a:avLst/></a:prstGeom><a:solidFill><a:schemeClr val="accent${(i % 6) + 1}"/></a:solidFill><a:ln w="12700"><a:solidFill><a:schemeClr val="lt1"/></a:solidFill></a:ln></dsp:spPr><dsp:style><a:lnRef idx="2"><a:scrgbClr r="0" g="0" b="0"/></a:lnRef><a:fillRef idx="1"><a:scrgbClr r="0" g="0" b="0"/></a:fillRef><a:effectRef idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:effectRef><a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></dsp:style><dsp:txBody><a:bodyPr anchor="ctr"/><a:lstStyle/><a:p><a:pPr algn="ctr"/><a:r><a:rPr lang="zh-CN" sz="2000"/><a:t>${esc(t)}</a:t></a:r></a:p></dsp:txBody><dsp:txXfrm>${xfrm(x, y, 600 / texts.length - 20, 110).replace(/<\/?a:xfrm>/g, '')}</dsp:txXfrm></dsp:sp>`;
      })
      .join('');
    const drawing = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><dsp:drawing xmlns:dgm="${DGM}" xmlns:dsp="${DSP}" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><dsp:spTree><dsp:nvGrpSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/>${shapes}</dsp:spTree></dsp:drawing>`;
    // As PowerPoint links them: each drawn shape names a presentation point, which a presOf
    // connection ties to the node holding the text.
    const points = texts
      .map(
        (t, i) =>
          `<dgm:pt modelId="{N${n}-${i}}"><dgm:prSet/><dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="zh-CN"/><a:t>${esc(t)}</a:t></a:r></a:p></dgm:t></dgm:pt>` +
          `<dgm:pt modelId="{S${n}-${i}}" type="pres"><dgm:prSet presAssocID="{N${n}-${i}}" presName="node" presStyleLbl="node1" presStyleIdx="${i}" presStyleCnt="${texts.length}"/><dgm:spPr/></dgm:pt>`,
      )
      .join('');
    const cxns = texts.map((_, i) => `<dgm:cxn modelId="{C${n}-${i}}" srcId="{D${n}}" destId="{N${n}-${i}}" srcOrd="${i}" destOrd="0"/><dgm:cxn modelId="{Q${n}-${i}}" type="presOf" srcId="{N${n}-${i}}" destId="{S${n}-${i}}" srcOrd="0" destOrd="0"/>`).join('');
    const data = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><dgm:dataModel xmlns:dgm="${DGM}" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dgm:ptLst><dgm:pt modelId="{D${n}}" type="doc"><dgm:prSet/><dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang="zh-CN"/></a:p></dgm:t></dgm:pt>${points}</dgm:ptLst><dgm:cxnLst>${cxns}</dgm:cxnLst><dgm:bg/><dgm:whole/><dgm:extLst><a:ext uri="http://schemas.microsoft.com/office/drawing/2008/diagram"><dsp:dataModelExt xmlns:dsp="${DSP}" relId="rDrawing" minVer="http://schemas.openxmlformats.org/drawingml/2006/diagram"/></a:ext></dgm:extLst></dgm:dataModel>`;
    const frame = `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="${shapeId++}" name="Diagram"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="${40 * 12700}" y="${150 * 12700}"/><a:ext cx="${640 * 12700}" cy="${320 * 12700}"/></p:xfrm><a:graphic><a:graphicData uri="${DGM}"><dgm:relIds xmlns:dgm="${DGM}" r:dm="rData" r:lo="rLayout" r:qs="rStyle" r:cs="rColors"/></a:graphicData></a:graphic></p:graphicFrame>`;
    slides.push({
      tree: title(`SmartArt: ${name}`) + frame,
      rels: [
        ['rData', 'diagramData', `../diagrams/data${n}.xml`],
        ['rLayout', 'diagramLayout', `../diagrams/layout${n}.xml`],
        ['rStyle', 'diagramQuickStyle', `../diagrams/quickStyle${n}.xml`],
        ['rColors', 'diagramColors', `../diagrams/colors${n}.xml`],
        ['rDrawing', 'http://schemas.microsoft.com/office/2007/relationships/diagramDrawing', `../diagrams/drawing${n}.xml`],
      ],
      parts: {
        [`ppt/diagrams/data${n}.xml`]: data,
        [`ppt/diagrams/drawing${n}.xml`]: drawing,
        [`ppt/diagrams/layout${n}.xml`]: `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><dgm:layoutDef xmlns:dgm="${DGM}"><dgm:layoutNode name="root"/></dgm:layoutDef>`,
        [`ppt/diagrams/quickStyle${n}.xml`]: `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><dgm:styleDef xmlns:dgm="${DGM}"/>`,
        [`ppt/diagrams/colors${n}.xml`]: `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><dgm:colorsDef xmlns:dgm="${DGM}"/>`,
      },
      types: {
        [`ppt/diagrams/data${n}.xml`]: 'application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml',
        [`ppt/diagrams/drawing${n}.xml`]: 'application/vnd.ms-office.drawingml.diagramDrawing+xml',
        [`ppt/diagrams/layout${n}.xml`]: 'application/vnd.openxmlformats-officedocument.drawingml.diagramLayout+xml',
        [`ppt/diagrams/quickStyle${n}.xml`]: 'application/vnd.openxmlformats-officedocument.drawingml.diagramStyle+xml',
        [`ppt/diagrams/colors${n}.xml`]: 'application/vnd.openxmlformats-officedocument.drawingml.diagramColors+xml',
      },
    });
  });
  return handDeck(slides);
}

// ---------------------------------------------------------------- pptxgenjs decks
async function generatorDecks(requireUi) {
  const PptxGenJS = requireUi('pptxgenjs');
  const make = () => {
    const pres = new PptxGenJS();
    pres.layout = 'LAYOUT_16x9';
    return pres;
  };
  const written = async (pres, cause) => ({ bytes: await pres.write({ outputType: 'nodebuffer' }), cause });
  const out = {};

  const text = make();
  const s1 = text.addSlide();
  s1.addText('Generated deck: text formats', { x: 0.5, y: 0.3, w: 9, h: 0.8, fontSize: 32, bold: true, color: '1F4E79', align: 'center' });
  s1.addText([
    { text: 'First bullet with a long sentence that wraps onto the next line of the box', options: { bullet: true } },
    { text: 'Second bullet', options: { bullet: true } },
    { text: 'Indented bullet', options: { bullet: true, indentLevel: 1 } },
    { text: 'Numbered one', options: { bullet: { type: 'number' } } },
    { text: 'Numbered two', options: { bullet: { type: 'number' } } },
  ], { x: 0.5, y: 1.3, w: 9, h: 3.8, fontSize: 20, valign: 'top' });
  const s2 = text.addSlide();
  s2.background = { color: 'F2F2F2' };
  s2.addText('对齐与颜色', { x: 0.5, y: 0.3, w: 9, h: 0.8, fontSize: 30, color: 'C00000' });
  s2.addText('左对齐的文字', { x: 0.5, y: 1.3, w: 9, h: 0.8, fontSize: 20, align: 'left', fill: { color: 'DDEBF7' } });
  s2.addText('居中的文字', { x: 0.5, y: 2.3, w: 9, h: 0.8, fontSize: 20, align: 'center', fill: { color: 'E2F0D9' } });
  s2.addText('右对齐的文字', { x: 0.5, y: 3.3, w: 9, h: 0.8, fontSize: 20, align: 'right', fill: { color: 'FBE5D6' } });
  s2.addText([{ text: 'Bold ', options: { bold: true } }, { text: 'italic ', options: { italic: true } }, { text: 'underline', options: { underline: true } }], { x: 0.5, y: 4.3, w: 9, h: 0.8, fontSize: 24 });
  const s3 = text.addSlide();
  s3.addText('Line spacing and paragraphs', { x: 0.5, y: 0.3, w: 9, h: 0.8, fontSize: 28 });
  s3.addText('Paragraph with 1.5 line spacing that is long enough to wrap around the box at least once or twice to show spacing.', { x: 0.5, y: 1.3, w: 4.3, h: 3.5, fontSize: 18, lineSpacingMultiple: 1.5, valign: 'top' });
  s3.addText('中文段落：演示文稿在本机读取，不上传任何内容。行距为单倍，段落之间留出空间。', { x: 5.2, y: 1.3, w: 4.3, h: 3.5, fontSize: 18, valign: 'middle', paraSpaceAfter: 12 });
  out.text = await written(text, 'generator text');

  const shapes = make();
  const t1 = shapes.addSlide();
  t1.addText('Generated shapes', { x: 0.5, y: 0.2, w: 9, h: 0.7, fontSize: 28 });
  const kinds = ['rect', 'roundRect', 'ellipse', 'triangle', 'rightArrow', 'chevron', 'hexagon', 'star5'];
  kinds.forEach((k, i) => t1.addShape(k, { x: 0.5 + (i % 4) * 2.3, y: 1.2 + Math.floor(i / 4) * 2, w: 2, h: 1.6, fill: { color: ['4472C4', 'ED7D31', '70AD47', 'FFC000'][i % 4] }, line: { color: '404040', width: 1 } }));
  const t2 = shapes.addSlide();
  t2.addText('Lines and text in shapes', { x: 0.5, y: 0.2, w: 9, h: 0.7, fontSize: 28 });
  t2.addShape('line', { x: 0.5, y: 1.3, w: 4, h: 0, line: { color: 'C00000', width: 3, endArrowType: 'triangle' } });
  t2.addShape('line', { x: 0.5, y: 2, w: 4, h: 1, line: { color: '2F5597', width: 2, dashType: 'dash' } });
  t2.addText('Text in a rounded box', { shape: 'roundRect', x: 5, y: 1.2, w: 4, h: 1.5, fill: { color: '5B9BD5' }, color: 'FFFFFF', fontSize: 20, align: 'center' });
  t2.addText('椭圆里的文字', { shape: 'ellipse', x: 5, y: 3, w: 4, h: 2, fill: { color: '70AD47' }, color: 'FFFFFF', fontSize: 20, align: 'center' });
  const t3 = shapes.addSlide();
  t3.addText('Table', { x: 0.5, y: 0.2, w: 9, h: 0.7, fontSize: 28 });
  t3.addTable(
    [
      [{ text: '项目', options: { bold: true, fill: { color: '4472C4' }, color: 'FFFFFF' } }, { text: 'Plan', options: { bold: true, fill: { color: '4472C4' }, color: 'FFFFFF' } }, { text: 'Actual', options: { bold: true, fill: { color: '4472C4' }, color: 'FFFFFF' } }],
      ['Reading', '12', '14'],
      ['Drawing', '8', '9'],
      ['Editing', '5', '3'],
    ],
    { x: 0.5, y: 1.2, w: 9, colW: [3, 3, 3], fontSize: 16, border: { type: 'solid', color: '808080', pt: 1 } },
  );
  out.shapes = await written(shapes, 'generator shapes');

  const charts = make();
  const labels = ['Q1', 'Q2', 'Q3', 'Q4'];
  const data = [
    { name: 'Sales', labels, values: [12, 19, 15, 22] },
    { name: 'Cost', labels, values: [8, 11, 13, 12] },
  ];
  const chart = (type, opts, series = data) => {
    const slide = charts.addSlide();
    slide.addChart(type, series, { x: 0.5, y: 0.5, w: 9, h: 4.6, showLegend: true, legendPos: 'r', showTitle: true, title: opts.title, ...opts });
  };
  chart(charts.ChartType.bar, { title: 'Clustered columns', barDir: 'col' });
  chart(charts.ChartType.bar, { title: 'Stacked columns', barDir: 'col', barGrouping: 'stacked' });
  chart(charts.ChartType.bar, { title: 'Horizontal bars', barDir: 'bar', showValue: true });
  chart(charts.ChartType.line, { title: 'Lines with markers', lineDataSymbol: 'circle' });
  chart(charts.ChartType.pie, { title: 'Pie', showPercent: false, showValue: true }, [data[0]]);
  chart(charts.ChartType.doughnut, { title: 'Doughnut', holeSize: 50 }, [data[0]]);
  chart(charts.ChartType.area, { title: 'Area' });
  chart(charts.ChartType.scatter, { title: 'Scatter', lineSize: 0 }, [{ name: 'X', values: [1, 2, 3, 4, 5] }, { name: 'Y', values: [3, 5, 4, 7, 6] }]);
  out.charts = await written(charts, 'charts');
  return out;
}

// ---------------------------------------------------------------- LibreOffice decks
function fodp(pages) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:automatic-styles>
<style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="28cm" fo:page-height="15.75cm"/></style:page-layout>
<style:style style:name="blue" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#2e75b6" draw:stroke="solid" svg:stroke-color="#1f4e79"/><style:text-properties fo:color="#ffffff" fo:font-size="18pt"/></style:style>
<style:style style:name="orange" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#ed7d31" draw:stroke="none"/><style:text-properties fo:color="#ffffff" fo:font-size="16pt"/></style:style>
<style:style style:name="plain" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none"/><style:text-properties fo:font-size="18pt"/></style:style>
<style:style style:name="big" style:family="paragraph"><style:text-properties fo:font-size="28pt" fo:font-weight="bold" fo:color="#1f4e79"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
<office:body><office:presentation>${pages.join('')}</office:presentation></office:body></office:document>`;
}

function libreOfficePages() {
  const box = (style, x, y, w, h, paras, kind = 'rect') =>
    `<draw:${kind} draw:style-name="${style}" svg:x="${x}cm" svg:y="${y}cm" svg:width="${w}cm" svg:height="${h}cm">${paras.map((t) => `<text:p>${esc(t)}</text:p>`).join('')}</draw:${kind}>`;
  const frame = (x, y, w, h, paras, para = '') =>
    `<draw:frame draw:style-name="plain" svg:x="${x}cm" svg:y="${y}cm" svg:width="${w}cm" svg:height="${h}cm"><draw:text-box>${paras.map((t) => `<text:p${para}>${esc(t)}</text:p>`).join('')}</draw:text-box></draw:frame>`;
  const page = (n, shapes) => `<draw:page draw:name="p${n}" draw:master-page-name="Default">${shapes.join('')}</draw:page>`;
  return [
    page(1, [frame(1, 0.5, 26, 2, ['LibreOffice 写的演示文稿'], ' text:style-name="big"'), box('blue', 1, 3, 8, 4, ['蓝色方框', 'white text']), box('orange', 10, 3, 8, 4, ['椭圆'], 'ellipse'), frame(19, 3, 8, 10, ['右侧的说明文字，较长的一段中文，用来检验换行是否与原文一致。'])]),
    page(2, [frame(1, 0.5, 26, 2, ['Shapes written by LibreOffice'], ' text:style-name="big"'), box('blue', 1, 3, 6, 3, ['Rectangle']), box('orange', 8, 3, 6, 3, ['Ellipse'], 'ellipse'), box('blue', 15, 3, 6, 3, ['Second box'])]),
    page(3, [frame(1, 0.5, 26, 2, ['Paragraphs'], ' text:style-name="big"'), frame(1, 3, 12, 10, ['Latin paragraph that is long enough to wrap a few times inside its frame so that line breaking shows.', 'A second paragraph follows.']), frame(14, 3, 12, 10, ['中文段落换行，标点符号不出现在行首。第二句话继续写下去，直到换行。'])]),
    page(4, [frame(1, 0.5, 26, 2, ['Mixed'], ' text:style-name="big"'), box('orange', 2, 3, 10, 5, ['混合 mixed 文字 text 在一个 shape 里面']), box('blue', 14, 3, 10, 5, ['Another box with several words to wrap around'])]),
  ];
}

/**
 * Writes every deck into the folder as <name>.pptx: [{ name, file, cause, limit (first n slides
 * compared, or all) }]. Each source is the deck's bytes or a file already written.
 */
export async function makeFidelityDecks(folder, loProfile, requireUi) {
  await mkdir(folder, { recursive: true });
  const loSource = path.join(folder, 'lo-shapes.fodp');
  await writeFile(loSource, fodp(libreOfficePages()));
  await run('soffice', ['--headless', `-env:UserInstallation=${loProfile}`, '--convert-to', 'pptx', '--outdir', folder, loSource], { timeout: 600_000 });
  const fixture = (name) => path.join(process.env.QL_ROOT, 'ui', 'slides', 'fixtures', `${name}.pptx`);
  const sources = [
    ['inheritance', 'inheritance + autofit', inheritanceDeck()],
    ['bullets', 'bullets + numbering', bulletsDeck()],
    ['breaking', 'line breaking', breakingDeck()],
    ['shapes', 'shape styles + geometry', shapesDeck()],
    ['pictures', 'pictures + crop', picturesDeck()],
    ['smartart', 'SmartArt', smartArtDeck()],
    ...Object.entries(await generatorDecks(requireUi)).map(([name, deck]) => [`gen-${name}`, deck.cause, deck.bytes]),
    ['lo-shapes', 'LibreOffice-written', path.join(folder, 'lo-shapes.pptx')],
    ['lo-deck', 'LibreOffice-written', fixture('deck')],
    ['lo-weekly', 'LibreOffice-written', fixture('weekly')],
    ['lo-60', 'LibreOffice-written', await makeSlidesDeck(path.join(folder, 'big'), loProfile), 9],
  ];
  const decks = [];
  for (const [name, cause, source, limit] of sources) {
    const file = path.join(folder, `${name}.pptx`);
    if (typeof source !== 'string') await writeFile(file, source);
    else if (source !== file) await copyFile(source, file);
    decks.push({ name, file, cause, limit });
  }
  return decks;
}
