import { printTreeInPlace } from '../../frame/print/printRoot';
import { MARGINS, orientedPaper, paginateSheet, type PrintedPage, type SheetPrintInput } from './paginate';

/** The shown text of a cell by sheet row and column (asked only for the cells a page prints). */
export type ShownTexts = (r: number, c: number) => string;

/** Work per step before the page gets a turn, so building a long sheet never freezes it. */
const STEP_MS = 12;

const LINE = '0.5pt solid #a6a6a6';

const NUMBER = /^[-+(]?[¥$€£]?\d[\d,]*(\.\d+)?%?\)?$/;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function aborted(signal: AbortSignal): never {
  throw signal.reason ?? new DOMException('打印已取消', 'AbortError');
}

/** The page as the frame tells the host: "<width>mm <height>mm". */
export function printPageSize(input: SheetPrintInput): string {
  const paper = orientedPaper(input.settings.orientation, input.settings.paper);
  return `${paper.width}mm ${paper.height}mm`;
}

function pageStyle(input: SheetPrintInput): string {
  const paper = orientedPaper(input.settings.orientation, input.settings.paper);
  return (
    // The desktop host prints with no margin of its own (WebKit applies no @page margins), so
    // each page is a whole sheet that pads itself; a pixel short, since WebKit rounds the
    // printed height down and a full-height page would spill onto an extra sheet.
    `@page { size: ${printPageSize(input)}; margin: 0; }` +
    `.ql-sheet-page { box-sizing: border-box; width: ${paper.width}mm; height: calc(${paper.height}mm - 1px); padding: ${MARGINS.y}px ${MARGINS.x}px; overflow: hidden; break-after: page; page-break-after: always; }` +
    '.ql-sheet-page:last-child { break-after: auto; page-break-after: auto; }' +
    // A page is a few blocks, one per run of a column's cells (same row height and alignment), each
    // cell a line of the block: a long sheet prints millions of cells, and elements per cell made
    // handing the finished pages to the document take far too long. Grid lines are the blocks'
    // borders and, across, a gradient repeating every row (one per block: a background tile per row
    // made printing to PDF four times slower).
    `.ql-sheet-page .g { position: relative; border-top: ${LINE}; border-left: ${LINE}; font: 10pt var(--font-sans, sans-serif); }` +
    `.ql-sheet-page .k { position: absolute; box-sizing: border-box; padding: 0 3px; overflow: hidden; white-space: pre; border-right: ${LINE}; }` +
    '.ql-sheet-page .k.n { text-align: right; }'
  );
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\r': ' ', '\n': ' ', '\t': ' ' };
/** A cell's text as one line of a block: markup escaped, line breaks and tabs as spaces. */
const lineText = (text: string) => text.replace(/[&<>\r\n\t]/g, (ch) => ESCAPES[ch]!);

/**
 * One column's cells on a page as blocks: each block a run of rows of one height whose texts are
 * all numbers (right-aligned) or all not; empty cells join any run.
 */
function columnMarkup(texts: ShownTexts, rows: readonly number[], heights: readonly number[], c: number, x: number, width: number): string {
  let html = '';
  let y = 0;
  let i = 0;
  while (i < rows.length) {
    const height = heights[rows[i]!]!;
    let numeric: boolean | undefined;
    let lines = '';
    let j = i;
    for (; j < rows.length && heights[rows[j]!] === height; j++) {
      const text = texts(rows[j]!, c);
      if (text !== '') {
        const isNumber = NUMBER.test(text);
        if (numeric === undefined) numeric = isNumber;
        else if (isNumber !== numeric) break;
      }
      lines += j > i ? `\n${lineText(text)}` : lineText(text);
    }
    const style = `left: ${x}px; top: ${y}px; width: ${width}px; height: ${height * (j - i)}px; line-height: ${height}px; background-image: repeating-linear-gradient(transparent 0 calc(${height}px - 0.5pt), #a6a6a6 calc(${height}px - 0.5pt) ${height}px);`;
    html += `<div class="${numeric ? 'k n' : 'k'}" style="${style}">${lines}</div>`;
    y += height * (j - i);
    i = j;
  }
  return html;
}

/** One page as markup: its header rows and own rows, hidden rows and columns (no size) left out. */
function pageMarkup(texts: ShownTexts, input: SheetPrintInput, page: PrintedPage): string {
  const heights = input.rowHeights;
  const rows: number[] = [];
  for (const r of page.headerRows) if (heights[r]! > 0) rows.push(r);
  for (let r = page.area.r0; r <= page.area.r1; r++) if (heights[r]! > 0) rows.push(r);
  let height = 0;
  for (const r of rows) height += heights[r]!;
  let html = '';
  let x = 0;
  for (let c = page.area.c0; c <= page.area.c1; c++) {
    const width = input.columnWidths[c]!;
    if (width <= 0) continue;
    html += columnMarkup(texts, rows, heights, c, x, width);
    x += width;
  }
  const zoom = page.scale < 1 ? ` zoom: ${page.scale};` : '';
  return `<div class="ql-sheet-page"><div class="g" style="width: ${x}px; height: ${height}px;${zoom}">${html}</div></div>`;
}

/**
 * The print view of a sheet: its pages (see paginateSheet) with grid lines, on A4 in the
 * file's orientation. Built a step at a time with progress in pages; rejects once `signal` aborts.
 */
export async function buildSheetPrint(
  texts: ShownTexts,
  input: SheetPrintInput,
  progress: (done: number, total: number) => void,
  signal: AbortSignal,
  doc: Document = document,
): Promise<HTMLElement> {
  const pages = paginateSheet(input);
  if (pages.length === 0) throw new Error('工作表没有可打印的内容');
  // Laying out a long sheet's pages is a step of its own.
  await nextTurn();
  if (signal.aborted) aborted(signal);
  // Built inside the document (hidden on screen), page by page: see printTreeInPlace.
  const tree = printTreeInPlace(signal, doc);
  tree.dataset.printView = 'sheet';
  tree.dataset.printPage = printPageSize(input);
  const style = doc.createElement('style');
  style.textContent = pageStyle(input);
  tree.appendChild(style);
  progress(0, pages.length);
  let done = 0;
  while (done < pages.length) {
    if (signal.aborted) aborted(signal);
    const stepEnd = performance.now() + STEP_MS;
    do tree.insertAdjacentHTML('beforeend', pageMarkup(texts, input, pages[done++]));
    while (done < pages.length && performance.now() < stepEnd);
    progress(done, pages.length);
    await nextTurn();
  }
  if (signal.aborted) aborted(signal);
  return tree;
}
