import { describe, expect, it } from 'vitest';
import { paginateSheet, printableSize, type SheetPrintInput, type SheetPrintSettings } from './paginate';

const portrait = printableSize('portrait'); // ≈ 659 × 979 px
const PORTRAIT: SheetPrintSettings = { orientation: 'portrait', fitToWidth: false };

function sheet(cols: number[], rows: number, rowHeight = 20, headerRows = 0, settings = PORTRAIT): SheetPrintInput {
  return { columnWidths: cols, rowHeights: Array(rows).fill(rowHeight), headerRows, settings };
}

/** Pages as "rows first–last | columns first–last | header rows | scale", compact for the table. */
function shape(input: SheetPrintInput): string[] {
  return paginateSheet(input).map(
    (p) =>
      `${p.area.r0}-${p.area.r1}|${p.area.c0}-${p.area.c1}|${p.headerRows.join(',')}|${p.scale.toFixed(2)}`,
  );
}

describe('paginateSheet', () => {
  it.each<[string, SheetPrintInput, string[]]>([
    ['a small sheet is one page', sheet([100, 100, 100], 10), ['0-9|0-2||1.00']],
    // 47 rows of 20 px fit 979 × 0.98; the 48th starts page 2.
    ['rows run on to the next page', sheet([100], 60), ['0-46|0-0||1.00', '47-59|0-0||1.00']],
    // 659 px: six columns of 100 fit, the seventh starts a band; down, then across.
    [
      'columns that do not fit go to a band across, after all the rows',
      sheet(Array(8).fill(100), 60),
      ['0-46|0-5||1.00', '47-59|0-5||1.00', '0-46|6-7||1.00', '47-59|6-7||1.00'],
    ],
    [
      'frozen header rows repeat on every later page',
      sheet([100], 100, 20, 2),
      ['0-46|0-0||1.00', '47-91|0-0|0,1|1.00', '92-99|0-0|0,1|1.00'],
    ],
    [
      'fit to width: one band across, scaled, with more rows to a page',
      sheet(Array(10).fill(131.8), 100, 20, 0, { ...PORTRAIT, fitToWidth: true }),
      ['0-94|0-9||0.50', '95-99|0-9||0.50'],
    ],
    [
      'fit to width never scales up',
      sheet([100, 100], 5, 20, 0, { ...PORTRAIT, fitToWidth: true }),
      ['0-4|0-1||1.00'],
    ],
    [
      'a print area limits rows and columns; the header rows above it still repeat',
      sheet(Array(8).fill(100), 200, 20, 1, { ...PORTRAIT, printArea: { r0: 100, c0: 2, r1: 150, c1: 4 } }),
      ['100-145|2-4|0|1.00', '146-150|2-4|0|1.00'],
    ],
    [
      'a print area past the used range is clipped; one wholly outside prints nothing',
      sheet([100], 3, 20, 0, { ...PORTRAIT, printArea: { r0: 1, c0: 0, r1: 99, c1: 9 } }),
      ['1-2|0-0||1.00'],
    ],
    ['nothing outside', sheet([100], 3, 20, 0, { ...PORTRAIT, printArea: { r0: 5, c0: 0, r1: 9, c1: 0 } }), []],
    ['a column wider than the paper is scaled into a band of its own', sheet([100, 1318], 2), ['0-1|0-0||1.00', '0-1|1-1||0.50']],
    ['landscape fits more columns and fewer rows', sheet(Array(9).fill(100), 40, 20, 0, { ...PORTRAIT, orientation: 'landscape' }), ['0-30|0-8||1.00', '31-39|0-8||1.00']],
    ['an empty sheet has no pages', sheet([], 0), []],
  ])('%s', (_, input, expected) => {
    expect(shape(input)).toEqual(expected);
  });

  it('header rows that would fill half a page are not repeated', () => {
    const pages = paginateSheet(sheet([100], 100, 20, 30));
    expect(pages.every((p) => p.headerRows.length === 0)).toBe(true);
  });

  it('every row of the area is printed once per band, in order', () => {
    const input = sheet(Array(9).fill(90), 1000, 17, 3);
    const pages = paginateSheet(input);
    const bands = new Set(pages.map((p) => `${p.area.c0}-${p.area.c1}`));
    expect(bands.size).toBe(2);
    for (const band of bands) {
      const rows = pages.filter((p) => `${p.area.c0}-${p.area.c1}` === band).flatMap((p) => Array.from({ length: p.area.r1 - p.area.r0 + 1 }, (_, i) => p.area.r0 + i));
      expect(rows).toEqual(Array.from({ length: 1000 }, (_, i) => i));
    }
    const tallest = Math.max(...pages.map((p) => (p.headerRows.length + p.area.r1 - p.area.r0 + 1) * 17));
    expect(tallest).toBeLessThanOrEqual(portrait.height);
  });
});
