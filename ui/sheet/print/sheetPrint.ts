import { MARGINS, orientedPaper, paginateSheet, type PrintedPage, type SheetPrintInput } from './paginate';

/** The shown text of a cell by sheet row and column (asked only for the cells a page prints). */
export type ShownTexts = (r: number, c: number) => string;

/** Work per step before the page gets a turn, so building a long sheet never freezes it. */
const STEP_MS = 12;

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
    '.ql-sheet-page table { table-layout: fixed; border-collapse: collapse; font: 10pt/1.2 var(--font-sans, sans-serif); }' +
    '.ql-sheet-page td { border: 0.5pt solid #a6a6a6; padding: 0 3px; white-space: nowrap; overflow: hidden; vertical-align: bottom; }' +
    '.ql-sheet-page td.n { text-align: right; }'
  );
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\r': '&#13;' };
const escapeText = (text: string) => text.replace(/[&<>\r]/g, (ch) => ESCAPES[ch]!);

function rowMarkup(texts: ShownTexts, r: number, columns: readonly number[], height: number): string {
  let html = `<tr style="height: ${height}px;">`;
  for (const c of columns) {
    const text = texts(r, c);
    if (text === '') html += '<td></td>';
    else html += `${NUMBER.test(text) ? '<td class="n">' : '<td>'}${escapeText(text)}</td>`;
  }
  return `${html}</tr>`;
}

/**
 * One page as markup. A long sheet prints a million and more cells: the parser makes them with no
 * script object per element, which keeps each step and the garbage collector's pauses short.
 */
function pageMarkup(texts: ShownTexts, input: SheetPrintInput, whole: PrintedPage): string {
  // Hidden rows and columns (no height or width) print nothing.
  const shown = (r: number) => input.rowHeights[r]! > 0;
  const columns = whole.columns.filter((c) => input.columnWidths[c]! > 0);
  let cols = '';
  let width = 0;
  for (const c of columns) {
    cols += `<col style="width: ${input.columnWidths[c]}px;">`;
    width += input.columnWidths[c];
  }
  const zoom = whole.scale < 1 ? ` zoom: ${whole.scale};` : '';
  let html = `<div class="ql-sheet-page"><table style="width: ${width}px;${zoom}"><colgroup>${cols}</colgroup><tbody>`;
  for (const r of whole.headerRows) if (shown(r)) html += rowMarkup(texts, r, columns, input.rowHeights[r]);
  for (const r of whole.rows) if (shown(r)) html += rowMarkup(texts, r, columns, input.rowHeights[r]);
  return `${html}</tbody></table></div>`;
}

/**
 * The print view of a sheet: its pages (see paginateSheet) as tables with grid lines, on A4 in the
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
  const tree = doc.createElement('div');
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
