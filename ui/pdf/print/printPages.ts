// What the print of a PDF is made of, worked out apart from the page: the pixel size each page is
// drawn at, and the paper rules (one named page size per distinct size in the file).
import type { PageSize } from '../engine/types';

/** Resolution pages are drawn at for printing: sharp on paper, a few MB per page while it prints. */
export const PRINT_DPI = 150;
/** No page is drawn with more pixels than this (a poster-sized page gets a lower resolution). */
export const PRINT_PIXEL_CAP = 4096 * 4096;
const POINTS_PER_INCH = 72;
const MM_PER_POINT = 25.4 / 72;

/** The pixel size page `size` (points) is drawn at: PRINT_DPI, lowered to stay within the cap. */
export function printPixels(size: PageSize, dpi = PRINT_DPI, cap = PRINT_PIXEL_CAP): { width: number; height: number } {
  let scale = dpi / POINTS_PER_INCH;
  const area = size.width * size.height * scale * scale;
  if (area > cap) scale *= Math.sqrt(cap / area);
  return { width: Math.max(1, Math.round(size.width * scale)), height: Math.max(1, Math.round(size.height * scale)) };
}

/** "<width>mm <height>mm", as the frame passes the paper size to the host. */
export function paperSize(size: PageSize): string {
  const mm = (pt: number) => Math.round(pt * MM_PER_POINT * 10) / 10;
  return `${mm(size.width)}mm ${mm(size.height)}mm`;
}

/** The @page name for pages of `size`. */
export function pageName(size: PageSize): string {
  return `ql-pdf-${Math.round(size.width * 100)}x${Math.round(size.height * 100)}`;
}

/** The print style: the first page's size as the default, a named page per distinct size, no margins. */
export function printStyle(pages: readonly PageSize[]): string {
  const sizes = new Map<string, PageSize>();
  for (const p of pages) sizes.set(pageName(p), p);
  const first = pages[0];
  const rules = [
    first ? `@page { size: ${first.width}pt ${first.height}pt; margin: 0; }` : '@page { margin: 0; }',
    ...[...sizes].map(([name, s]) => `@page ${name} { size: ${s.width}pt ${s.height}pt; margin: 0; }`),
    '.ql-pdf-sheet { overflow: hidden; break-after: page; page-break-after: always; break-inside: avoid; }',
    '.ql-pdf-sheet:last-child { break-after: auto; page-break-after: auto; }',
    '.ql-pdf-sheet > img { display: block; width: 100%; height: 100%; }',
  ];
  return rules.join('\n');
}
