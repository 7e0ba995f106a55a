import { describe, expect, it } from 'vitest';
import { loadWorkbook } from '../loadSheets';
import { styledWorkbook } from '../styledWorkbook';
import { bufferOf, CODEC_ONLY, fixtureBytes, OWN_READER } from '../testWorkbooks';
import { SheetAccess } from '../view/sheetAccess';
import { UNSLICED } from '../workSlicer';
import { keyOf } from './sheetLook';

const SHOWN: Record<string, string> = {
  A1: '季度报表', A2: '2/29/2024', B2: '12.34%', C2: '¥1,234,567.89', E2: 'TRUE', A3: '2024-01-01', B3: '1,234,567', C3: '#DIV/0!', E3: '文本', C6: '300',
};

function at(ref: string) {
  const m = /^([A-Z])(\d+)$/.exec(ref)!;
  return [Number(m[2]) - 1, m[1]!.charCodeAt(0) - 65] as const;
}

describe('how a workbook looks, as both readers give it', () => {
  it.each([['the page\'s own reader', OWN_READER], ['the codec', CODEC_ONLY]])('%s: shown texts, formulas (shared ones at each cell), errors', async (_, reader) => {
    const book = await loadWorkbook(bufferOf(await styledWorkbook()), reader, UNSLICED);
    const sheet = new SheetAccess(book.sheets[0]!, book.look, new Map());
    for (const [ref, text] of Object.entries(SHOWN)) expect([ref, sheet.shownAt(...at(ref))]).toEqual([ref, text]);
    expect(sheet.rawAt(...at('C4'))).toBe('=SUM(A4:B4)');
    expect(sheet.rawAt(...at('C7'))).toBe('=A7+B7');
    expect(sheet.rawAt(...at('B2'))).toBe('0.1234');
    expect(sheet.look.layout.merges).toEqual([{ s: { r: 0, c: 0 }, e: { r: 0, c: 2 } }]);
    // The second sheet keeps its place: its one cell stands at B2.
    const other = new SheetAccess(book.sheets[1]!, book.look, new Map());
    expect(other.shownAt(1, 1)).toBe('第二页');
    expect(other.shownAt(0, 0)).toBe('');
  });

  it('the page\'s own reader gives the layout: widths, hidden columns and rows, heights, frozen rows, fonts and fills', async () => {
    const book = await loadWorkbook(bufferOf(await styledWorkbook()), OWN_READER, UNSLICED);
    const { layout } = book.sheets[0]!.look!;
    expect(layout.frozen).toEqual({ r: 1, c: 0 });
    expect(layout.widths.get(0)).toBe(145);
    expect(layout.widths.get(3)).toBe(0);
    expect(layout.heights.get(2)).toBe(40);
    expect(layout.heights.get(4)).toBe(0);
    const sheet = new SheetAccess(book.sheets[0]!, book.look, new Map());
    expect(sheet.lookAt(0, 0)).toMatchObject({ bold: true, color: '#ff0000', fill: '#ffff00', align: 'center' });
    expect(sheet.lookAt(2, 0)).toMatchObject({ italic: true, format: 'yyyy\\-mm\\-dd' });
    expect(sheet.look.errors.get(keyOf(2, 2))).toBe('#DIV/0!');
  });

  it('a binary workbook keeps its widths, hidden rows and number formats', async () => {
    const book = await loadWorkbook(bufferOf(fixtureBytes('workbook.xls')), CODEC_ONLY, UNSLICED);
    const sheet = new SheetAccess(book.sheets[0]!, book.look, new Map());
    expect(sheet.shownAt(1, 0)).toBe('2024-01-01');
    expect(sheet.rawAt(1, 1)).toBe('=B1*2');
    expect(sheet.look.layout.heights.get(3)).toBe(0);
    expect(sheet.look.layout.widths.get(0)).toBe(121);
  });
});
