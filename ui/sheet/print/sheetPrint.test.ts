import { describe, expect, it } from 'vitest';
import { buildSheetPrint } from './sheetPrint';
import type { SheetPrintInput } from './paginate';

const input = (rows: number, headerRows = 1): SheetPrintInput => ({
  columnWidths: [80, 120, 80],
  rowHeights: Array(rows).fill(20),
  headerRows,
  settings: { orientation: 'landscape', fitToWidth: false },
});
const texts = (rows: number) => (r: number, c: number) => (r >= rows ? '' : (r === 0 ? ['名称', '说明', '金额'] : [`行${r}`, '', String(r * 10)])[c] ?? '');

describe('buildSheetPrint', () => {
  it('builds one table per page with the header row on top of each, grid cells and progress', async () => {
    const progress: [number, number][] = [];
    const tree = await buildSheetPrint(texts(100), input(100), (d, t) => progress.push([d, t]), new AbortController().signal);
    const pages = [...tree.querySelectorAll('.ql-sheet-page')];
    expect(pages.length).toBe(4); // 31 rows to a landscape page, 30 below the repeated header
    expect(pages.map((p) => p.querySelector('tr')!.textContent)).toEqual(Array(4).fill('名称说明金额'));
    expect(pages.map((p) => p.querySelectorAll('tr').length)).toEqual([31, 31, 31, 10]);
    expect(pages[1].querySelectorAll('tr')[1].textContent).toBe('行31310');
    expect(pages[1].querySelectorAll('tr')[1].querySelectorAll('td')[2].className).toBe('n');
    expect(tree.querySelector('style')!.textContent).toContain('@page { size: 297mm 210mm;');
    expect(tree.dataset.printPage).toBe('297mm 210mm');
    expect(progress[0]).toEqual([0, 4]);
    expect(progress.at(-1)).toEqual([4, 4]);
  });

  it('stops when aborted, and says so when there is nothing to print', async () => {
    const controller = new AbortController();
    const built = buildSheetPrint(texts(20_000), input(20_000), () => controller.abort(), controller.signal);
    await expect(built).rejects.toThrow();
    await expect(buildSheetPrint(texts(0), input(0), () => undefined, new AbortController().signal)).rejects.toThrow('工作表没有可打印的内容');
  });
});
