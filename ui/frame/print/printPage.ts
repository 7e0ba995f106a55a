/**
 * The paper a print tree asks for: its root carries `data-print-page="<width>mm <height>mm"` (the
 * first page's size), which the frame passes to the host, since WebKit does not apply CSS page
 * sizes to the print dialog.
 */
export const PRINT_PAGE_ATTRIBUTE = 'data-print-page';

export interface PrintPage {
  readonly widthMm: number;
  readonly heightMm: number;
}

const SIZE = /^\s*(\d+(?:\.\d+)?)mm\s+(\d+(?:\.\d+)?)mm\s*$/;

/** The page size the tree asks for, or undefined when it names none (or names it wrongly). */
export function printPageOf(tree: Element): PrintPage | undefined {
  const match = SIZE.exec(tree.getAttribute(PRINT_PAGE_ATTRIBUTE) ?? '');
  if (!match) return undefined;
  const widthMm = Number(match[1]);
  const heightMm = Number(match[2]);
  return widthMm > 0 && heightMm > 0 ? { widthMm, heightMm } : undefined;
}
