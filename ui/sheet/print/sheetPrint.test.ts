import { describe, expect, it } from 'vitest';
import { mountPrintTree, PRINT_ROOT_ID } from '../../frame/print/printRoot';
import { buildSheetPrint } from './sheetPrint';
import type { SheetPrintInput } from './paginate';

const input = (rows: number, headerRows = 1): SheetPrintInput => ({
  columnWidths: [80, 120, 80],
  rowHeights: Array(rows).fill(20),
  headerRows,
  settings: { orientation: 'landscape', fitToWidth: false },
});
const texts = (rows: number) => (r: number, c: number) => (r >= rows ? '' : (r === 0 ? ['名称', '说明', '金额'] : [`行${r}`, '', String(r * 10)])[c] ?? '');

/** A printed page's columns, left to right: each the lines of its blocks, and which lines are right-aligned. */
function pageColumns(page: Element): { lines: string[]; right: boolean[] }[] {
  const columns = new Map<string, { lines: string[]; right: boolean[] }>();
  for (const block of page.querySelectorAll<HTMLElement>('.k')) {
    const column = columns.get(block.style.left) ?? { lines: [], right: [] };
    columns.set(block.style.left, column);
    const lines = block.textContent!.split('\n');
    column.lines.push(...lines);
    column.right.push(...lines.map(() => block.classList.contains('n')));
  }
  return [...columns.values()];
}

describe('buildSheetPrint', () => {
  it('builds the pages with the header row on top of each, every cell a line of its column, and progress', async () => {
    const progress: [number, number][] = [];
    const tree = await buildSheetPrint(texts(100), input(100), (d, t) => progress.push([d, t]), new AbortController().signal);
    const pages = [...tree.querySelectorAll('.ql-sheet-page')].map(pageColumns);
    expect(pages.length).toBe(4); // 31 rows to a landscape page, 30 below the repeated header
    expect(pages.map((columns) => columns.map((column) => column.lines[0]))).toEqual(Array(4).fill(['名称', '说明', '金额']));
    expect(pages.map((columns) => columns.map((column) => column.lines.length))).toEqual([[31, 31, 31], [31, 31, 31], [31, 31, 31], [10, 10, 10]]);
    expect(pages[1].map((column) => column.lines[1])).toEqual(['行31', '', '310']);
    expect(pages[1][2].right.slice(0, 2)).toEqual([false, true]);
    expect(tree.querySelector('style')!.textContent).toContain('@page { size: 297mm 210mm;');
    expect(tree.dataset.printPage).toBe('297mm 210mm');
    expect(progress[0]).toEqual([0, 4]);
    expect(progress.at(-1)).toEqual([4, 4]);
    // Built where it prints: mounting it moves nothing, unmounting takes it out.
    const root = document.getElementById(PRINT_ROOT_ID);
    expect(tree.parentElement).toBe(root);
    mountPrintTree(tree)();
    expect(root!.isConnected).toBe(false);
  });

  it('leaves out hidden rows and columns, and keeps markup and line breaks inside one cell', async () => {
    const hidden: SheetPrintInput = { ...input(4, 0), columnWidths: [80, 0, 80], rowHeights: [20, 0, 30, 20] };
    const cells = [['a<b>', 'x', '1'], ['gone', 'x', '2'], ['two\nlines', 'x', '3'], ['d', 'x', '4']];
    const tree = await buildSheetPrint((r, c) => cells[r]?.[c] ?? '', hidden, () => undefined, new AbortController().signal);
    const [page] = [...tree.querySelectorAll('.ql-sheet-page')].map(pageColumns);
    expect(page).toEqual([
      { lines: ['a<b>', 'two lines', 'd'], right: [false, false, false] },
      { lines: ['1', '3', '4'], right: [true, true, true] },
    ]);
    // A row of another height starts a block of its own, with that line height.
    const heights = [...tree.querySelectorAll<HTMLElement>('.k')].map((block) => block.style.lineHeight);
    expect(heights).toEqual(['20px', '30px', '20px', '20px', '30px', '20px']);
  });

  it('stops when aborted, and says so when there is nothing to print', async () => {
    const controller = new AbortController();
    const built = buildSheetPrint(texts(20_000), input(20_000), () => controller.abort(), controller.signal);
    await expect(built).rejects.toThrow();
    expect(document.getElementById(PRINT_ROOT_ID)).toBeNull();
    await expect(buildSheetPrint(texts(0), input(0), () => undefined, new AbortController().signal)).rejects.toThrow('工作表没有可打印的内容');
  });
});
