import { read, utils } from '@e965/xlsx';
import { describe, expect, it } from 'vitest';
import { readWorkbook } from './readWorkbook';
import { bufferOf, CODEC_ONLY, fixtureBytes, OWN_READER, sheetsFor, worksheet, xlsxPackage, xlsxWithDimension } from './testWorkbooks';
import { UNSLICED } from './workSlicer';
import { loadSheets, loadWorkbook } from './loadSheets';

const LONG_NAME = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd';

const SUMMARY_ROWS = [
  ['名称', 42, '青岚'],
  // 1 January 2024 as its serial number, a formula as its stored result, a boolean as itself.
  [45292, 84, true],
  ['', '', ''],
  // The hidden row stays.
  [-1.5, false, '隐藏行'],
];

describe('loadSheets on workbooks written by LibreOffice', () => {
  it.each([
    // The XLSX writer cut the long name itself; the 97-2003 format keeps all 40 characters.
    ['workbook.xlsx', LONG_NAME.slice(0, 31)],
    ['workbook.xls', LONG_NAME],
  ])('%s gives every sheet in order, with stored values from the used range', async (fixture, longName) => {
    expect(await sheetsFor(fixtureBytes(fixture))).toStrictEqual([
      { name: '汇总', rows: SUMMARY_ROWS },
      { name: longName, rows: [['长名']] },
      // Used range C3:D4, shown from its top-left cell.
      { name: '偏移', rows: [[1, '乙'], ['丙', 4]] },
      // A sheet without a used range shows one empty cell.
      { name: '空表', rows: [['']] },
    ]);
  });

  it('gives the same values as the codec at its default reading options', () => {
    for (const fixture of ['workbook.xlsx', 'workbook.xls']) {
      const bytes = fixtureBytes(fixture);
      const plain = read(bytes);
      const expected = plain.SheetNames.map((name) => ({
        name,
        rows: utils.sheet_to_json(plain.Sheets[name]!, { header: 1, defval: '' }),
      }));
      expect(readWorkbook(bytes)).toStrictEqual(expected);
    }
  });
});

describe('defined names', () => {
  it('are read alike by the page’s reader and the codec: workbook names, sheet names, markup unescaped', async () => {
    const bytes = await xlsxPackage({
      sheets: [{ name: '数据', xml: worksheet('<row r="1"><c r="A1"><v>1</v></c></row>') }, { name: 'B', xml: worksheet('') }],
      definedNames:
        '<definedNames><definedName name="销量">\'数据\'!$A$1:$A$3</definedName><definedName name="Rate" localSheetId="1">0.5</definedName>' +
        '<definedName name="Label">"a&amp;b"</definedName></definedNames>',
    });
    const expected = [
      { name: '销量', formula: "'数据'!$A$1:$A$3" },
      { name: 'Rate', sheet: 1, formula: '0.5' },
      { name: 'Label', formula: '"a&b"' },
    ];
    expect((await loadWorkbook(bufferOf(bytes), OWN_READER, UNSLICED)).look.names).toEqual(expected);
    expect((await loadWorkbook(bufferOf(bytes), CODEC_ONLY, UNSLICED)).look.names).toEqual(expected);
  });
});

describe('loadSheets on content the codec refuses', () => {
  it.each([
    ['png-image.xlsx', '解析失败：PNG Image File is not a spreadsheet'],
    ['password.xls', '解析失败：文件受密码保护，无法打开'],
  ])('%s gives the single sheet "Sheet1" holding the failure', async (fixture, text) => {
    expect(await sheetsFor(fixtureBytes(fixture))).toStrictEqual([{ name: 'Sheet1', rows: [[text]] }]);
  });

  it('leaves the opened buffer whole: the reader sees its bytes, the codec reads a copy', async () => {
    const bytes = fixtureBytes('workbook.xlsx');
    const buffer = bufferOf(bytes);
    let seen: Uint8Array | undefined;
    await loadSheets(buffer, async (given) => {
      seen = given.slice();
      return undefined;
    }, UNSLICED);
    expect(seen).toStrictEqual(bytes);
    expect(new Uint8Array(buffer)).toStrictEqual(bytes);
  });
});

describe('declared ranges far larger than the cells', () => {
  it.each(['A1:XFD1048576', 'A1:XFD61'])('shows the part of the range %s that holds cells', async (dimension) => {
    const bytes = await xlsxWithDimension({ B2: 7, C4: 8 }, dimension);
    expect(await sheetsFor(bytes)).toStrictEqual([{ name: 'S', rows: [[7, ''], ['', ''], ['', 8]] }]);
  });

  it('keeps a modest declared range, blank edges included', async () => {
    const bytes = await xlsxWithDimension({ B2: 7 }, 'A1:C3');
    expect((await sheetsFor(bytes))[0]!.rows).toStrictEqual([['', '', ''], ['', 7, ''], ['', '', '']]);
  });

  it.each(['A0:B2', 'nonsense'])('lets the cells decide when the declared range %j cannot be decoded', async (dimension) => {
    const bytes = await xlsxWithDimension({ B2: 7, C3: 8 }, dimension);
    expect((await sheetsFor(bytes))[0]!.rows).toStrictEqual([[7, ''], ['', 8]]);
  });

  it('refuses cells spread over more positions than a grid can hold', async () => {
    const bytes = await xlsxWithDimension({ A1: 1, XFD1048576: 2 }, 'A1:XFD1048576');
    const [failed] = await sheetsFor(bytes);
    expect(failed!.rows[0]![0]).toMatch(/^解析失败：工作表「S」过大/);
  });
});

describe('packages that unpack beyond what can be held', () => {
  it('are refused before the codec unpacks them', async () => {
    const bytes = await xlsxWithDimension({ A1: 1 }, 'A1');
    // Make the sheet's central-directory entry claim 4 GB unpacked.
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let patched = 0;
    for (let at = 0; at + 46 <= bytes.length; at++) {
      if (view.getUint32(at, true) !== 0x02014b50) continue;
      const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + view.getUint16(at + 28, true)));
      if (name === 'xl/worksheets/sheet1.xml') {
        view.setUint32(at + 24, 0xfffffff0, true);
        patched++;
      }
    }
    expect(patched).toBe(1);
    expect(await sheetsFor(bytes)).toStrictEqual([
      { name: 'Sheet1', rows: [['解析失败：工作簿解压后超过 512 MB，已停止读取']] },
    ]);
  });
});
