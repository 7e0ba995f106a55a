import { describe, expect, it } from 'vitest';
import { loadWorkbook, type LoadedWorkbook } from '../loadSheets';
import { bufferOf, OWN_READER, sharedStrings, worksheet, xlsxPackage } from '../testWorkbooks';
import { UNSLICED } from '../workSlicer';

/** A sheet of `rows` rows of a shared string, numbers and a boolean: past 4 MB at 30,000 rows. */
function bigSheet(rows: number, sharedFrom = 0): string {
  const parts: string[] = [];
  for (let r = 1; r <= rows; r++) {
    parts.push(`<row r="${r}"><c r="A${r}" t="s"><v>${sharedFrom + (r % 50)}</v></c><c r="B${r}"><v>${r * 1.5}</v></c><c r="C${r}" t="b"><v>${r % 2}</v></c><c r="D${r}"><v>${r}</v></c><c r="E${r}"><v>0.${r}</v></c></row>`);
  }
  return worksheet(parts.join(''), { dimension: `A1:E${rows}`, after: '<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>' });
}

const items = (n: number) => Array.from({ length: n }, (_, k) => `<t>文本${k}</t>`);

async function load(bytes: Uint8Array): Promise<{ first?: LoadedWorkbook; whole: LoadedWorkbook }> {
  let first: LoadedWorkbook | undefined;
  const whole = await loadWorkbook(bufferOf(bytes), OWN_READER, UNSLICED, (book) => (first = book));
  return { first, whole };
}

describe('the first rows of a large sheet, shown before the whole workbook', () => {
  it('are the whole read’s first rows, the range cut after them, the other sheets empty, merges left for the whole read', async () => {
    const bytes = await xlsxPackage({
      sheets: [{ name: '大表', xml: bigSheet(40_000) }, { name: '二', xml: worksheet('<row r="1"><c r="A1"><v>5</v></c></row>') }],
      sharedStrings: sharedStrings(items(50)),
    });
    const { first, whole } = await load(bytes);
    expect(first?.partial).toBe(true);
    const rows = first!.sheets[0]!.rows;
    expect(rows.length).toBeGreaterThan(100);
    expect(rows.length).toBeLessThan(whole.sheets[0]!.rows.length / 10);
    expect(rows).toStrictEqual(whole.sheets[0]!.rows.slice(0, rows.length));
    expect(first!.sheets.map((s) => s.name)).toEqual(['大表', '二']);
    expect(first!.sheets[1]!.rows).toStrictEqual([['']]);
    expect(first!.sheets[0]!.look!.layout.merges).toEqual([]);
    expect(whole.sheets[0]!.look!.layout.merges).toHaveLength(1);
    expect(whole.partial).toBeUndefined();
  });

  it.each([
    ['a small sheet: read whole about as soon', () => ({ sheets: [{ name: 'S', xml: bigSheet(2_000) }], sharedStrings: sharedStrings(items(50)) })],
    ['shared strings deep in a long table', () => ({ sheets: [{ name: 'S', xml: bigSheet(40_000, 60_000) }], sharedStrings: sharedStrings(items(60_050)) })],
  ])('are not read for %s', async (_, content) => {
    const { first, whole } = await load(await xlsxPackage(content()));
    expect(first).toBeUndefined();
    expect(whole.sheets[0]!.rows.length).toBeGreaterThan(1000);
  });
});
