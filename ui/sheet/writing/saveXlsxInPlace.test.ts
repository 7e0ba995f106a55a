import { read, utils } from '@e965/xlsx';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import type { CellValue } from '../cellValue';
import { styledWorkbook } from '../styledWorkbook';
import type { CellEdit } from './editSheetXml';
import { saveXlsxInPlace } from './saveXlsxInPlace';
import { withColumnWidths } from './editColumnWidths';
import { readSheetLayout } from '../reading/sheetLayoutXml';

const cellAt = (ref: string) => {
  const m = /^([A-Z]+)(\d+)$/.exec(ref)!;
  return { r: Number(m[2]) - 1, c: m[1]!.charCodeAt(0) - 65 };
};
const edit = (ref: string, value: CellValue): CellEdit => ({ ...cellAt(ref), value });

async function parts(bytes: Uint8Array): Promise<Map<string, string>> {
  const zip = await JSZip.loadAsync(bytes);
  const out = new Map<string, string>();
  for (const name of Object.keys(zip.files).filter((n) => !zip.files[n]!.dir)) out.set(name, await zip.file(name)!.async('string'));
  return out;
}

/** Saves the edits and returns the parts before and after, and the parts that differ. */
async function saved(edits: CellEdit[][]) {
  const original = await styledWorkbook();
  const bytes = await saveXlsxInPlace(original, edits);
  const before = await parts(original);
  const after = await parts(bytes);
  const changed = [...new Set([...before.keys(), ...after.keys()])].filter((name) => before.get(name) !== after.get(name)).sort();
  return { before, after, changed, bytes };
}

/** The part's text with one element's source swapped, to compare the rest byte for byte. */
function swapped(text: string, from: string, to: string): string {
  expect(text).toContain(from);
  return text.replace(from, to);
}

describe('saving an XLSX package in place', () => {
  it.each([
    ['a number over a percentage keeps its style', [edit('B2', 0.5)], '<c r="B2" s="2"><v>0.1234</v></c>', '<c r="B2" s="2"><v>0.5</v></c>'],
    ['a text over a shared string becomes an inline string', [edit('A3', '新 & <文本>')], '<c r="A3" s="5"><v>45292</v></c>', '<c r="A3" s="5" t="inlineStr"><is><t>新 &amp; &lt;文本&gt;</t></is></c>'],
    ['a boolean over an error', [edit('C3', false)], '<c r="C3" t="e"><v>#DIV/0!</v></c>', '<c r="C3" t="b"><v>0</v></c>'],
    ['a cleared cell keeps only its style', [edit('A2', null)], '<c r="A2" s="1"><v>45351</v></c>', '<c r="A2" s="1"/>'],
    ['a new cell goes between its neighbours', [edit('D3', 4)], '<c r="E3" t="s"><v>1</v></c>', '<c r="D3"><v>4</v></c><c r="E3" t="s"><v>1</v></c>'],
    ['a new cell past the last one ends its row', [edit('E4', ' 两边 ')], '<v>3</v></c></row>', '<v>3</v></c><c r="E4" t="inlineStr"><is><t xml:space="preserve"> 两边 </t></is></c></row>'],
  ])('%s; every other byte of the sheet and every other part stays', async (_, edits, from, to) => {
    const { before, after, changed } = await saved([edits]);
    expect(changed).toEqual(['xl/workbook.xml', 'xl/worksheets/sheet1.xml']);
    expect(after.get('xl/worksheets/sheet1.xml')).toBe(swapped(before.get('xl/worksheets/sheet1.xml')!, from, to));
    expect(after.get('xl/workbook.xml')).toBe(swapped(before.get('xl/workbook.xml')!, '</sheets>', '</sheets><calcPr fullCalcOnLoad="1"/>'));
  });

  it('writes a typed formula with its value, and a typed date in a cell format of its own made from the cell\'s', async () => {
    const { before, after, changed, bytes } = await saved([
      [{ ...cellAt('D2'), value: 8, formula: 'A4*8' }, { ...cellAt('C2'), value: 45351, format: 'yyyy-mm-dd' }, { ...cellAt('D3'), value: 0.5, format: '0%' }],
    ]);
    expect(changed).toEqual(['xl/styles.xml', 'xl/workbook.xml', 'xl/worksheets/sheet1.xml']);
    const sheet = after.get('xl/worksheets/sheet1.xml')!;
    expect(sheet).toContain('<c r="D2"><f>A4*8</f><v>8</v></c>');
    // C2 had cell format 3 (currency); the new one (7) copies it with the date format (a new id); 0% is built in (9).
    expect(sheet).toContain('<c r="C2" s="7"><v>45351</v></c>');
    expect(sheet).toContain('<c r="D3" s="8"><v>0.5</v></c>');
    const styles = after.get('xl/styles.xml')!;
    expect(styles).toBe(
      before
        .get('xl/styles.xml')!
        .replace('<numFmts count="2">', '<numFmts count="3">')
        .replace('</numFmts>', '<numFmt numFmtId="166" formatCode="yyyy-mm-dd"/></numFmts>')
        .replace('<cellXfs count="7">', '<cellXfs count="9">')
        .replace(
          '</cellXfs>',
          '<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="9" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>',
        ),
    );
    const cells = read(bytes, { cellFormula: true, cellNF: true }).Sheets['报表']!;
    expect([cells['D2']?.f, cells['C2']?.z, cells['C2']?.w, cells['D3']?.w]).toEqual(['A4*8', 'yyyy-mm-dd', '2024-02-29', '50%']);
  });

  it('puts new rows in order and widens the dimension', async () => {
    const { before, after, changed } = await saved([[], [edit('A1', 1), edit('C3', 3)]]);
    expect(changed).toEqual(['xl/workbook.xml', 'xl/worksheets/sheet2.xml']);
    const sheet = before.get('xl/worksheets/sheet2.xml')!;
    expect(after.get('xl/worksheets/sheet2.xml')).toBe(
      sheet
        .replace('<dimension ref="B2"/>', '<dimension ref="A1:C3"/>')
        .replace('<row r="2">', '<row r="1"><c r="A1"><v>1</v></c></row><row r="2">')
        .replace('</row></sheetData>', '</row><row r="3"><c r="C3"><v>3</v></c></row></sheetData>'),
    );
  });

  it('drops a replaced formula and its calculation-chain entry; the next cell of a shared formula takes the formula', async () => {
    const { after, changed, bytes } = await saved([[edit('C4', 9), edit('C5', 8)]]);
    expect(changed).toEqual(['xl/calcChain.xml', 'xl/workbook.xml', 'xl/worksheets/sheet1.xml']);
    const sheet = after.get('xl/worksheets/sheet1.xml')!;
    expect(sheet).toContain('<c r="C4"><v>9</v></c>');
    expect(sheet).toContain('<c r="C5"><v>8</v></c>');
    expect(sheet).toContain('<c r="C6"><f t="shared" ref="C6:C7" si="0">A6+B6</f><v>300</v></c>');
    expect(sheet).toContain('<c r="C7"><f t="shared" si="0"/><v>3000</v></c>');
    expect(after.get('xl/calcChain.xml')).toContain('<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c i="1" r="C6"/><c r="C7"/></calcChain>');
    const workbook = read(bytes, { cellFormula: true });
    expect(workbook.Sheets['报表']!['C7']).toMatchObject({ f: 'A7+B7', v: 3000 });
  });

  it('removes an emptied calculation chain with its relationship and content type', async () => {
    const { after, changed } = await saved([[edit('C4', 1), edit('C5', 1), edit('C6', 1), edit('C7', 1)]]);
    expect(changed).toEqual(['[Content_Types].xml', 'xl/_rels/workbook.xml.rels', 'xl/calcChain.xml', 'xl/workbook.xml', 'xl/worksheets/sheet1.xml']);
    expect(after.has('xl/calcChain.xml')).toBe(false);
    expect(after.get('xl/_rels/workbook.xml.rels')).not.toContain('calcChain');
    expect(after.get('[Content_Types].xml')).not.toContain('calcChain');
  });

  it('reads back with the codec: edited values, everything else as it was', async () => {
    const { bytes } = await saved([[edit('B2', 0.5), edit('F9', 'new')], [edit('B2', true)]]);
    const workbook = read(bytes, { cellFormula: true, cellNF: true });
    const sheet = workbook.Sheets['报表']!;
    expect(sheet['B2']).toMatchObject({ v: 0.5, z: '0.00%' });
    expect(sheet['F9']).toMatchObject({ t: 's', v: 'new' });
    expect(sheet['!ref']).toBe('A1:F9');
    expect(sheet['C4']).toMatchObject({ f: 'SUM(A4:B4)' });
    expect(sheet['!merges']).toEqual([utils.decode_range('A1:C1')]);
    expect(workbook.Sheets['其他']!['B2']).toMatchObject({ t: 'b', v: true });
  });

  it.each([
    ['a sheet without a columns list gets one before its cells', 1, new Map([[5, 90]]), '<sheetData>', '<cols><col min="6" max="6" width="12.859375" customWidth="1"/></cols><sheetData>'],
    [
      'a column after the listed ones is added at the end of the list',
      0,
      new Map([[5, 83]]),
      '</cols>',
      '<col min="6" max="6" width="11.859375" customWidth="1"/></cols>',
    ],
  ])('columns the view widened are saved at their widths: %s', async (_, sheet, widths, from, to) => {
    const original = await styledWorkbook();
    const widthsBySheet = [undefined, undefined];
    widthsBySheet[sheet] = widths as never;
    const bytes = await saveXlsxInPlace(original, [[], []], widthsBySheet);
    const name = `xl/worksheets/sheet${sheet + 1}.xml`;
    const [before, after] = [(await parts(original)).get(name)!, (await parts(bytes)).get(name)!];
    expect(after).toBe(swapped(before, from, to));
    // The view's own reader finds the same pixels again.
    const layout = readSheetLayout(after.slice(0, after.indexOf('<sheetData')), '', { rows: [], heights: [], hidden: [] });
    for (const [c, px] of widths) expect(layout.widths.get(c)).toBe(px);
  });

  it('splits a column element that covers a widened column, keeping its other attributes', () => {
    const xml = '<worksheet><cols>\n <col min="2" max="6" width="11" style="3"/>\n</cols><sheetData/></worksheet>';
    const widths = new Map([[3, 100], [7, 70]]);
    expect(withColumnWidths(xml, widths)).toBe(
      '<worksheet><cols>\n <col min="2" max="3" width="11" style="3"/><col min="4" max="4" style="3" width="14.2890625" customWidth="1"/><col min="5" max="6" width="11" style="3"/>' +
        '\n<col min="8" max="8" width="10" customWidth="1"/></cols><sheetData/></worksheet>',
    );
    const out = withColumnWidths(xml, widths);
    const layout = readSheetLayout(out.slice(0, out.indexOf('<sheetData')), '', { rows: [], heights: [], hidden: [] });
    expect([layout.widths.get(2), layout.widths.get(3), layout.widths.get(4), layout.widths.get(7)]).toEqual([layout.widths.get(1), 100, layout.widths.get(1), 70]);
  });

  it('leaves a package without edits as it was', async () => {
    const original = await styledWorkbook();
    expect(await saveXlsxInPlace(original, [[], []])).toBe(original);
  });
});
