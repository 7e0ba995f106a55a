import type { PagedPrint } from '../../frame/print/pagedPrint';
import type { PrintSource } from './pdfPrint';

const MM_PER_POINT = 25.4 / 72;

/**
 * The PDF as the desktop host prints it: each page on paper of its own size, drawn by the engine
 * (annotations included) when the host asks for it, one page at a time.
 */
export function pagedPrintOf(source: PrintSource): PagedPrint {
  const mm = (pt: number) => Math.round(pt * MM_PER_POINT * 10) / 10;
  return {
    pages: source.pages.map((p) => ({ widthMm: mm(p.width), heightMm: mm(p.height) })),
    pageImage: (index, width, height) => source.pageImage(index, width, height),
  };
}
