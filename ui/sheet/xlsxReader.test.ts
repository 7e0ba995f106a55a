import { readdirSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import type { SharedTexts } from './workbookCells';
import { itemStretches, joinItems, readItems, readSharedStrings } from './xlsx/sharedStrings';
import {
  CODEC_ONLY,
  fixtureBytes,
  reasonLeft,
  relationships,
  sharedStrings,
  sheetsFor,
  worksheet,
  xlsxPackage,
  type PackageContent,
} from './testWorkbooks';

/*
 * The page's own XLSX reader must give exactly what the workbook codec gives — values, texts,
 * errors as the codec shows them, empty positions, the used range — or leave the file to the
 * codec. Each case runs both and compares the sheets the view would show.
 */

async function expectCodecValues(bytes: Uint8Array): Promise<void> {
  expect(await sheetsFor(bytes)).toStrictEqual(await sheetsFor(bytes, CODEC_ONLY));
}

function oneSheet(sheetData: string, options: { dimension?: string; after?: string; sst?: string[]; more?: Partial<PackageContent> } = {}): Promise<Uint8Array> {
  return xlsxPackage({
    sheets: [{ name: 'S', xml: worksheet(sheetData, options) }],
    sharedStrings: options.sst && sharedStrings(options.sst),
    ...options.more,
  });
}

const cell = (ref: string, inner: string, attrs = '') => `<c r="${ref}"${attrs}>${inner}</c>`;
const row = (r: number | undefined, ...cells: string[]) => `<row${r === undefined ? '' : ` r="${r}"`}>${cells.join('')}</row>`;
const LONG = '长文本'.repeat(10922) + 'x'; // 32767 characters

const STYLES_WITH_DATES =
  '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
  '<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd"/></numFmts>' +
  '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>';
const STYLES_PART = { type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml', content: STYLES_WITH_DATES };

describe('every workbook fixture', () => {
  const names = readdirSync(path.join(import.meta.dirname, 'fixtures')).filter((n) => /\.(xlsx|xls|fods)$/.test(n));
  it.each(names)('%s reads as the codec reads it', async (name) => {
    const bytes = fixtureBytes(name);
    await expectCodecValues(bytes);
    if (name === 'workbook.xlsx') expect(await reasonLeft(bytes)).toBeUndefined();
  });
});

describe('generated workbooks read by the page itself', () => {
  const cases: [string, () => Promise<Uint8Array>][] = [
    [
      'inline strings: plain, spaces kept, rich runs, phonetic runs, escapes, empty',
      () =>
        oneSheet(
          row(
            1,
            cell('A1', '<is><t>甲</t></is>', ' t="inlineStr"'),
            cell('B1', '<is><t xml:space="preserve">  两边空格  </t></is>', ' t="inlineStr"'),
            cell('C1', '<is><r><rPr><b/><sz val="11"/><rFont val="宋体"/></rPr><t>粗</t></r><r><t xml:space="preserve"> 体</t></r></is>', ' t="inlineStr"'),
            cell('D1', '<is><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1"/></is>', ' t="inlineStr"'),
            cell('E1', '<is><t>A &amp; B &lt;C&gt; &#x4E2D;&#20013; _x000D_ &#x1F600; &AMP; &#X41; a&#13;&#10;b</t></is>', ' t="inlineStr"'),
            cell('F1', '', ' t="inlineStr"'),
            cell('G1', '<is></is>', ' t="inlineStr"'),
            cell('H1', '<is><r><t>&am</t></r><r><t>p;</t></r></is>', ' t="inlineStr"'),
            cell('I1', '<is>\n  <t>缩进</t>\n</is>', ' t="inlineStr"'),
            cell('J1', '<is><t>😀 前后 𝄞</t></is>', ' t="inlineStr"'),
            cell('K1', '<f>X</f><v>😀😀</v>', ' t="str"'),
          ),
        ),
    ],
    [
      'shared strings: plain, rich, phonetic, empty, escapes split across runs, CR LF',
      () =>
        oneSheet(
          row(1, ...'ABCDEFGHIJKLMNOPQ'.split('').map((c, i) => cell(`${c}1`, `<v>${i}</v>`, ' t="s"'))),
          {
            sst: [
              '<t>名称</t>',
              '<t xml:space="preserve"> 前后 </t>',
              '<r><rPr><b/><color rgb="FFFF0000"/></rPr><t>红</t></r><r><t>黑</t></r>',
              '<r><t>漢</t></r><rPh sb="0" eb="1"><t>かん</t></rPh><r><t>字</t></r>',
              '<t/>',
              '<t></t>',
              '<r><t>&amp;l</t></r><r><t>t;</t></r>',
              '<t>行一&#13;&#10;行二\r\n行三</t>',
              '<t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1" type="noConversion"/>',
              '\n  <t>_x0041__x005f_x0042_</t>\n',
              // as LibreOffice writes texts mixing scripts: one run per font
              '<r><rPr><sz val="12"/><color rgb="FF000000"/><rFont val="Noto Sans CJK SC"/><family val="2"/></rPr><t xml:space="preserve">文本</t></r><r><rPr><sz val="12"/><rFont val="Calibri"/><charset val="1"/></rPr><t xml:space="preserve">0-1 </t></r>',
              '<r><rPr/><t>空格式</t></r><r><t>后</t></r>',
              '<r><t/></r><r><t>仅后</t></r>',
              '<r><t>甲</t></r>\n<r><t>乙</t></r><phoneticPr fontId="1"/>',
              '<t>表情😀在中间，𠀀在后</t>',
              '<r><t>😀</t></r><r><t>𝄞</t></r>',
              // markup the codec reads even inside formatting
              '<r><rPr><t>格式里</t></rPr><t>正文</t></r>',
              '<r><rPr><t/><sz val="1"/></rPr><t>甲</t></r><r><rPr><b/></rPr><t>乙</t></r>',
            ],
          },
        ),
    ],
    [
      'sparse rows, empty rows, gaps, no declared range',
      () =>
        oneSheet(
          row(2, cell('B2', '<v>1</v>')) +
            '<row r="3"/>' +
            row(5) +
            row(9, cell('E9', '<v>2</v>'), cell('G9', '<v>3</v>')) +
            '<row r="12" spans="1:3"/><row r="14"/>',
        ),
    ],
    [
      'cells and rows without addresses',
      () =>
        oneSheet(
          row(undefined, '<c><v>1</v></c>', '<c t="s"><v>0</v></c>', '<c/>', '<c s="1"/>', '<c><v>4</v></c>') +
            row(undefined, '<c t="b"><v>1</v></c>') +
            row(6, '<c><v>6</v></c>', cell('D6', '<v>7</v>'), '<c><v>8</v></c>') +
            row(undefined, '<c><f>1+1</f></c>', '<c><v>9</v></c>'),
          { sst: ['<t>共享</t>'] },
        ),
    ],
    [
      'dates in a workbook counting from 1904, shown as their stored serials',
      () =>
        oneSheet(row(1, cell('A1', '<v>43830</v>', ' s="1"'), cell('B1', '<v>43830.75</v>', ' s="2"'), cell('C1', '<v>0</v>', ' s="1"')), {
          more: { workbookPr: 'date1904="1"', parts: { 'xl/styles.xml': STYLES_PART } },
        }),
    ],
    [
      'dates in a workbook counting from 1900',
      () =>
        oneSheet(row(1, cell('A1', '<v>45292</v>', ' s="1"'), cell('B1', '<v>60</v>', ' s="2"')), {
          more: { parts: { 'xl/styles.xml': STYLES_PART } },
        }),
    ],
    [
      'error cells, plain and from formulas',
      () =>
        oneSheet(
          row(
            1,
            cell('A1', '<v>#NULL!</v>', ' t="e"'),
            cell('B1', '<v>#DIV/0!</v>', ' t="e"'),
            cell('C1', '<v>#N/A</v>', ' t="e"'),
            cell('D1', '<v>#未知</v>', ' t="e"'),
            '<c r="E1" t="e"/>',
            cell('F1', '<f>1/0</f><v>#DIV/0!</v>', ' t="e"'),
            cell('G1', '<v>#VALUE!</v>', ' t="e"'),
            cell('H1', '<v>constructor</v>', ' t="e"'),
          ),
        ),
    ],
    [
      'very long texts: shared, inline and formula results',
      () =>
        oneSheet(
          row(1, cell('A1', '<v>0</v>', ' t="s"'), cell('B1', `<is><t>${LONG}</t></is>`, ' t="inlineStr"'), cell('C1', `<f>REPT("x",10)</f><v>${LONG}</v>`, ' t="str"')),
          { sst: [`<t>${LONG}</t>`] },
        ),
    ],
    [
      'numbers in every spelling',
      () =>
        oneSheet(
          row(
            1,
            ...[
              '1e5', '-0', '.5', '5.', '+3', '0x10', ' 7', '1,5', 'Infinity', 'abc', '12345678901234567890', '0.1234567890123456789',
              '1.7976931348623157e308', '5e-324', '-', '1e', '007', '１２', '&#49;&#50;', '_x0033_', '-12.5E-3', '9007199254740993',
              '0.1', '123456789012345', '1234567890123456', '3.14159265358979', '-.0',
            ].map((v, i) => cell(`${String.fromCharCode(65 + (i % 26))}${1 + Math.floor(i / 26)}`, `<v>${v}</v>`)),
            cell('Z1', '<v></v>'),
            cell('Z1', '<v/>', ' t="n"'),
          ),
        ),
    ],
    [
      'booleans',
      () =>
        oneSheet(
          row(
            1,
            ...['1', '0', 'true', 'false', 'TRUE', '2', ' 1'].map((v, i) => cell(`${String.fromCharCode(65 + i)}1`, `<v>${v}</v>`, ' t="b"')),
            '<c r="H1" t="b"/>',
            cell('I1', '<v></v>', ' t="b"'),
          ),
        ),
    ],
    [
      'formulas and their stored results',
      () =>
        oneSheet(
          row(1, cell('A1', '<f>1+1</f><v>2</v>'), cell('B1', '<f>A1&amp;"x"</f><v>2x &amp;amp; _x0041_ &#38;lt;</v>', ' t="str"'), cell('C1', '<f>TRUE()</f><v>1</v>', ' t="b"')) +
            row(2, cell('A2', '<f t="shared" ref="A2:A3" si="0">A1*2</f><v>4</v>'), cell('B2', '<f>""</f>', ' t="str"'), cell('C2', '<f>B1</f><v>a&#13;&#10;b</v>', ' t="str"')) +
            row(3, cell('A3', '<f t="shared" si="0"/><v>8</v>'), cell('B3', '<f aca="false">X</f><v>中文</v>', ' t="str"'), cell('C3', '<f>1</f>')),
        ),
    ],
    [
      'declared ranges: offset, wider than the cells, one cell, reversed, quoted singly',
      async () =>
        xlsxPackage({
          sheets: [
            { name: '偏移', xml: worksheet(row(3, cell('C3', '<v>1</v>'), cell('D3', '<v>2</v>')) + row(4, cell('D4', '<v>4</v>')), { dimension: 'C3:D4' }) },
            { name: '宽', xml: worksheet(row(2, cell('B2', '<v>1</v>')), { dimension: 'A1:E6' }) },
            { name: '单格', xml: worksheet(row(2, cell('B2', '<v>1</v>'), cell('D2', '<v>2</v>')), { dimension: 'B2' }) },
            { name: '反向', xml: worksheet(row(2, cell('B2', '<v>1</v>')), { dimension: 'D4:B2' }) },
            { name: '整表', xml: worksheet(row(2, cell('B2', '<v>1</v>')) + row(40, cell('H40', '<v>2</v>')), { dimension: 'A1:XFD1048576' }) },
            { name: '单引号', xml: worksheet(row(2, cell('B2', '<v>1</v>'))).replace('<sheetData>', "<dimension ref='A1:C3'/><sheetData>") },
            { name: '空', xml: worksheet('') },
            { name: '无数据', xml: worksheet('').replace('<sheetData></sheetData>', '<sheetData/>') },
          ],
        }),
    ],
    [
      'hyperlinks widen the held cells of a sheet whose declared range is not trusted',
      () =>
        xlsxPackage({
          sheets: [
            {
              name: 'S',
              xml: worksheet(row(2, cell('B2', '<v>1</v>')), {
                dimension: 'A1:XFD1048576',
                after: '<hyperlinks><hyperlink ref="E10" r:id="rId1"/><hyperlink ref="F3:G4" location="S!A1" display="x"/></hyperlinks>',
              }),
              rels: relationships([['hyperlink', 'https://example.invalid/']]).replace('Target=', 'TargetMode="External" Target='),
            },
          ],
        }),
    ],
    [
      'notes on cells and past the used range, plain and threaded',
      () =>
        xlsxPackage({
          sheets: [
            {
              name: 'S',
              xml: worksheet(row(1, cell('A1', '<v>1</v>')), { dimension: 'A1' }) .replace('</worksheet>', '<legacyDrawing r:id="rId9"/></worksheet>'),
              rels: relationships([['comments', '../comments1.xml'], ['threadedComment', '../threadedComments/threadedComment1.xml']])
                .replace('officeDocument/2006/relationships/threadedComment', 'office/2017/10/relationships/threadedComment'),
            },
          ],
          parts: {
            'xl/comments1.xml': { content: '<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author>a</author></authors><commentList><comment ref="C5" authorId="0"><text><t>注</t></text></comment><comment ref="A1" authorId="0"><text><t>注</t></text></comment></commentList></comments>' },
            'xl/threadedComments/threadedComment1.xml': { content: '<ThreadedComments xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments"><threadedComment ref="E2" id="{1}"><text>回复</text></threadedComment></ThreadedComments>' },
          },
        }),
    ],
    [
      'several sheets, names with escapes',
      () =>
        xlsxPackage({
          sheets: ['A & B', '中文', "x'y", '<尖括号>'].map((name, i) => ({ name, xml: worksheet(row(1, cell('A1', `<v>${i}</v>`))) })),
        }),
    ],
    [
      'two cells at one place, and cells addressed outside their row',
      () => oneSheet(row(1, cell('A1', '<v>1</v>'), cell('A1', '<v>2</v>')) + row(2, cell('B5', '<v>3</v>'), '<c><v>4</v></c>')),
    ],
    [
      'shared-string indices written loosely',
      () => oneSheet(row(1, cell('A1', '<v> 1</v>', ' t="s"'), cell('B1', '<v>01</v>', ' t="s"'), cell('C1', '<v>1.9</v>', ' t="s"'), cell('D1', '<v>2</v>', ' t="s"')), { sst: ['<t>零</t>', '<t>一</t>'] }),
    ],
    [
      'a stored package, pretty-printed XML',
      () =>
        oneSheet(
          '\n    <row r="1"\n         spans="1:2">\n      <c r="A1"\n         t="s">\n        <v>0</v>\n      </c>\n      <c r="B1" s="3" >\n <v>2</v>\n</c>\n    </row>\n  ',
          { sst: ['<t>甲</t>'], more: { compression: 'STORE' } },
        ),
    ],
    [
      'attributes the codec reads by other names than their own',
      () =>
        oneSheet(
          '<row r="1" x14ac:dyDescent="0.25" customFormat="1" ht="15"><c r="A1" s="2" cm="1" vm="1"><v>1</v></c><c r="B1" ph="1"><v>2</v></c></row>',
        ),
    ],
  ];

  it.each(cases)('%s', async (_label, build) => {
    const bytes = await build();
    expect(await reasonLeft(bytes)).toBeUndefined();
    await expectCodecValues(bytes);
  });
});

describe('workbooks the page leaves to the codec', () => {
  const cases: [string, () => Promise<Uint8Array>][] = [
    ['dates written as ISO text', () => oneSheet(row(1, cell('A1', '<v>2024-01-01T00:00:00</v>', ' t="d"')))],
    ['a cell type the codec refuses', () => oneSheet(row(1, cell('A1', '<v>1</v>', ' t="x"')))],
    ['prefixed element names', () => oneSheet('').then(() => xlsxPackage({ sheets: [{ name: 'S', xml: worksheet(row(1, cell('A1', '<v>1</v>'))).replace(/<(\/?)(sheetData|row|c|v)\b/g, '<$1x:$2').replace('<worksheet ', '<worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ') }] }))],
    ['CDATA in an inline string', () => oneSheet(row(1, cell('A1', '<is><t><![CDATA[a<b]]></t></is>', ' t="inlineStr"')))],
    ['a shared string the table gives no text for', () => oneSheet(row(1, cell('A1', '<v>0</v>', ' t="s"')), { sst: ['<rPh sb="0" eb="1"><t>x</t></rPh>'] })],
    ['a phonetic run never closed, which fails the codec on the whole table', () => oneSheet(row(1, cell('A1', '<v>0</v>', ' t="s"')), { sst: ['<t>甲</t>', '<r><rPr><rPh/></rPr><t>乙</t></r>'] })],
    ['a shared string index past the table', () => oneSheet(row(1, cell('A1', '<v>5</v>', ' t="s"')), { sst: ['<t>甲</t>'] })],
    ['shared strings without a table', () => oneSheet(row(1, cell('A1', '<v>0</v>', ' t="s"')))],
    ['a comment in the cell data', () => oneSheet(`<!-- 注 -->${row(1, cell('A1', '<v>1</v>'))}`)],
    ['an address the codec reads oddly', () => oneSheet(row(1, cell('$A$1', '<v>1</v>'), cell('a2', '<v>2</v>')))],
    ['a cell with an attribute the codec reads as its type', () => oneSheet(row(1, cell('A1', '<v>1</v>', ' T="s"')))],
    [
      'a shared string that is not UTF-8 (the codec decodes such bytes differently on each platform)',
      () => {
        // "坏" cut after two of its three bytes
        const sst = new TextEncoder().encode(sharedStrings(['<t>坏X字</t>']));
        const broken = Uint8Array.from([...sst].flatMap((byte) => (byte === 0x58 ? [0xe5, 0x9d] : [byte])));
        return xlsxPackage({
          sheets: [{ name: 'S', xml: worksheet(row(1, cell('A1', '<v>0</v>', ' t="s"'))) }],
          parts: { 'xl/sharedStrings.xml': { content: broken, type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml' } },
        });
      },
    ],
  ];

  it.each(cases)('%s', async (_label, build) => {
    const bytes = await build();
    expect(await reasonLeft(bytes)).toBeDefined();
    await expectCodecValues(bytes);
  });
});

describe('damaged packages', () => {
  const good = () =>
    oneSheet(row(1, cell('A1', '<v>0</v>', ' t="s"'), cell('B1', '<v>1.5</v>')) + row(2, cell('A2', '<v>1</v>', ' t="b"')), {
      sst: ['<t>甲乙丙丁</t>'.repeat(50)],
    });

  it.each([0.1, 0.5, 0.9])('a package cut at %d of its length still gives the failure sheet', async (share) => {
    const whole = await good();
    const cut = whole.slice(0, Math.floor(whole.length * share));
    const sheets = await sheetsFor(cut);
    expect(sheets).toStrictEqual(await sheetsFor(cut, CODEC_ONLY));
    expect(sheets).toHaveLength(1);
    expect(sheets[0]!.rows[0]![0]).toMatch(/^解析失败：/);
  });

  it('a package missing only the last byte of its directory end reads as the codec reads it', async () => {
    const whole = await good();
    await expectCodecValues(whole.slice(0, whole.length - 1));
  });

  it.each([
    ['a flipped byte in compressed data', (b: Uint8Array) => entryData(b, 'xl/worksheets/sheet1.xml', (data) => (data[Math.floor(data.length / 2)]! ^= 0xff))],
    ['an unpacked size stated too small', (b: Uint8Array) => patchSizes(b, 'xl/sharedStrings.xml', -1)],
    ['an unpacked size stated too large', (b: Uint8Array) => patchSizes(b, 'xl/worksheets/sheet1.xml', 7)],
    ['an encrypted entry', (b: Uint8Array) => patchFlags(b, 'xl/workbook.xml', 0x0001)],
  ])('%s gives what the codec gives', async (_label, damage) => {
    const bytes = await good();
    damage(bytes);
    expect(await reasonLeft(bytes)).toBeDefined();
    await expectCodecValues(bytes);
  });

  it('a sheet whose part is missing shows what the codec shows', async () => {
    const bytes = await xlsxPackage({ sheets: [{ name: 'S', xml: worksheet(row(1, cell('A1', '<v>1</v>'))) }] });
    renameEntry(bytes, 'xl/worksheets/sheet1.xml', 'xl/worksheets/sheetX.xml');
    await expectCodecValues(bytes);
  });
});

describe('a shared-string table read in two halves', () => {
  const items = ['<t>甲</t>', '<r><t>乙</t></r><r><t>丙</t></r>', '<t>&amp;</t>', '<rPh><t>x</t></rPh>', '<t/>'];
  const table = (content: string) => new TextEncoder().encode(sharedStrings([]).replace('</sst>', `${content}</sst>`));
  const whole = (b: Uint8Array) => readSharedStrings(b);
  const halves = (b: Uint8Array, after: number) => {
    const { start } = itemStretches(b);
    let split = start;
    for (let k = 0; k < after; k++) split = indexOfBytes(b, '</si>', split) + 5;
    return joinItems(readItems(b, start, split), readItems(b.slice(split), 0));
  };
  const texts = (shared: SharedTexts) => ({ ...shared, tables: undefined, texts: shared.tables.flatMap((t) => Array.from({ length: t.count }, (_, i) => t.sources[t.source[i]!]!.slice(t.start[i], t.end[i]))) });

  it.each([
    ['cut after the first item', items.map((i) => `<si>${i}</si>`).join(''), 1],
    ['cut after the last item', items.map((i) => `<si>${i}</si>`).join(''), items.length],
    ['cut before an item the codec gives no text for', items.map((i) => `<si>${i}</si>`).join(''), 3],
    ['a table ending early, in the first half', `<si><t>a</t></si></sst><si><t>b</t></si><si><t>c</t></si>`, 1],
  ])('%s gives the table read whole', (_label, content, after) => {
    const b = table(content);
    expect(texts(halves(b, after))).toStrictEqual(texts(whole(b)));
  });

  it('a table never closed has no items either way', () => {
    const b = new TextEncoder().encode(sharedStrings(['<t>a</t>', '<t>b</t>']).replace('</sst>', ''));
    expect(whole(b).count).toBe(0);
    expect(halves(b, 1).count).toBe(0);
  });
});

describe('random workbooks of the common shape', () => {
  it.each(Array.from({ length: 120 }, (_, i) => i + 1))('seed %d', async (seed) => {
    const bytes = await randomWorkbook(seed);
    expect(await reasonLeft(bytes)).toBeUndefined();
    await expectCodecValues(bytes);
  });
});

/** A workbook of one to three sheets of random rows and cells drawn from the spellings above. */
function randomWorkbook(seed: number): Promise<Uint8Array> {
  const random = mulberry32(seed);
  const pick = <T>(xs: readonly T[]): T => xs[Math.floor(random() * xs.length)]!;
  const items = ['<t>甲</t>', '<t xml:space="preserve"> 乙 </t>', '<r><t>丙</t></r><r><rPr><i/></rPr><t>丁</t></r>', '<t>&amp;&lt;_x0041_</t>', '<t/>', '<t>漢</t><rPh sb="0" eb="1"><t>かん</t></rPh>'];
  const sst = Array.from({ length: 1 + Math.floor(random() * 8) }, () => pick(items));
  const numbers = ['0', '1', '-2.5', '1e3', '.25', '3.0000000000000004', '-0', '1,5', 'x', '123456789012345678'];
  const valueOf = (): [string, string] => {
    switch (Math.floor(random() * 8)) {
      case 0:
        return ['', `<v>${pick(numbers)}</v>`];
      case 1:
        return [' t="s"', `<v>${Math.floor(random() * sst.length)}</v>`];
      case 2:
        return [' t="b"', `<v>${pick(['0', '1', 'true', 'no'])}</v>`];
      case 3:
        return [' t="e"', `<v>${pick(['#NULL!', '#N/A', '#REF!'])}</v>`];
      case 4:
        return [' t="str"', `<f>X</f><v>${pick(['文本', 'a &amp; b', '', 'x_x0041_'])}</v>`];
      case 5:
        return [' t="inlineStr"', `<is>${pick(items)}</is>`];
      case 6:
        return [' s="1"', ''];
      default:
        return ['', `<v>${Math.floor(random() * 1000)}</v>`];
    }
  };
  const sheets = Array.from({ length: 1 + Math.floor(random() * 3) }, (_, s) => {
    const rows: string[] = [];
    let r = 0;
    for (let n = Math.floor(random() * 12); n > 0; n--) {
      r += 1 + Math.floor(random() * 3);
      if (random() < 0.1) {
        rows.push(`<row r="${r}"/>`);
        continue;
      }
      const cells: string[] = [];
      let c = Math.floor(random() * 3);
      for (let k = Math.floor(random() * 6); k > 0; k--) {
        c += 1 + Math.floor(random() * 2);
        const [attrs, inner] = valueOf();
        const address = random() < 0.2 ? '' : ` r="${String.fromCharCode(64 + c)}${r}"`;
        cells.push(inner ? `<c${address}${attrs}>${inner}</c>` : `<c${address}${attrs}/>`);
      }
      rows.push(random() < 0.15 ? `<row>${cells.join('')}</row>` : `<row r="${r}">${cells.join('')}</row>`);
    }
    const dimension = pick([undefined, undefined, 'A1', 'B2:F9', `A1:H${Math.max(1, r)}`, 'A1:XFD1048576']);
    return { name: `表${s + 1}${pick(['', ' & 附', '页'])}`, xml: worksheet(rows.join(''), { dimension }) };
  });
  return xlsxPackage({ sheets, sharedStrings: sharedStrings(sst), workbookPr: random() < 0.3 ? 'date1904="1"' : undefined });
}

function indexOfBytes(b: Uint8Array, text: string, from: number): number {
  return Buffer.from(b.buffer, b.byteOffset, b.byteLength).indexOf(text, from, 'latin1');
}

function mulberry32(seed: number): () => number {
  let a = seed;
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Visits the central-directory entry of `name` and its local header. */
function withEntry(bytes: Uint8Array, name: string, visit: (central: number, local: number, view: DataView) => void): void {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = 0; at + 46 <= bytes.length; at++) {
    if (view.getUint32(at, true) !== 0x02014b50) continue;
    const entry = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + view.getUint16(at + 28, true)));
    if (entry === name) return visit(at, view.getUint32(at + 42, true), view);
  }
  throw new Error(`no entry ${name}`);
}

function entryData(bytes: Uint8Array, name: string, change: (data: Uint8Array) => void): void {
  withEntry(bytes, name, (central, local, view) => {
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    change(bytes.subarray(start, start + view.getUint32(central + 20, true)));
  });
}

function patchSizes(bytes: Uint8Array, name: string, change: number): void {
  withEntry(bytes, name, (central, local, view) => {
    view.setUint32(central + 24, view.getUint32(central + 24, true) + change, true);
    view.setUint32(local + 22, view.getUint32(local + 22, true) + change, true);
  });
}

function patchFlags(bytes: Uint8Array, name: string, flags: number): void {
  withEntry(bytes, name, (central, local, view) => {
    view.setUint16(central + 8, view.getUint16(central + 8, true) | flags, true);
    view.setUint16(local + 6, view.getUint16(local + 6, true) | flags, true);
  });
}

function renameEntry(bytes: Uint8Array, name: string, to: string): void {
  withEntry(bytes, name, (central, local) => {
    bytes.set(new TextEncoder().encode(to), central + 46);
    bytes.set(new TextEncoder().encode(to), local + 30);
  });
}

