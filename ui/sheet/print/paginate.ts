/**
 * Pages of a sheet for printing, as a spreadsheet program lays them out: the used range (or the
 * print area) cut into pages down, then across; columns that fit the paper's width; the frozen
 * header rows repeated at the top of every later page; with fit to width, all columns on one page
 * across, scaled down. Pure: sizes in CSS pixels in, row and column indexes out.
 */

export type Orientation = 'portrait' | 'landscape';

/** Cells from row r0 to r1 and column c0 to c1, inclusive, 0-based. */
export interface CellArea {
  readonly r0: number;
  readonly c0: number;
  readonly r1: number;
  readonly c1: number;
}

/** A sheet of paper in millimetres, upright. */
export interface PaperSize {
  readonly width: number;
  readonly height: number;
}

export const A4_PAPER: PaperSize = { width: 210, height: 297 };

export interface SheetPrintSettings {
  readonly orientation: Orientation;
  /** The file's paper; absent: A4. */
  readonly paper?: PaperSize;
  /** All columns of the area on one page across, scaled down as needed (never up). */
  readonly fitToWidth: boolean;
  /** The file's print area; absent: every row and column given. */
  readonly printArea?: CellArea;
}

export interface SheetPrintInput {
  /** Column widths in CSS pixels, one per column of the sheet's used range. */
  readonly columnWidths: readonly number[];
  /** Row heights in CSS pixels, one per row of the sheet's used range. */
  readonly rowHeights: readonly number[];
  /** The sheet's frozen rows at the top: repeated on every page that starts below them. */
  readonly headerRows: number;
  readonly settings: SheetPrintSettings;
}

/**
 * One page: its rows and columns as first and last index (a long sheet has thousands of pages,
 * and a page told by its bounds costs the same however many rows it holds).
 */
export interface PrintedPage {
  /** Header rows drawn above the page's own rows (empty on pages that start at the top). */
  readonly headerRows: readonly number[];
  /** The page's own rows and its columns, inclusive; rows or columns without size print nothing. */
  readonly area: CellArea;
  /** Zoom of the page: 1, or less when fit to width or one column is wider than the paper. */
  readonly scale: number;
}

/** The usual spreadsheet margins: 0.7 in left and right, 0.75 in top and bottom. */
export const MARGINS = { x: 0.7 * 96, y: 0.75 * 96 };
/** Rows are measured, not drawn: a little room for borders and rounding keeps a page from spilling. */
const SLACK = 0.98;

/** The paper as it lies for the orientation, in millimetres. */
export function orientedPaper(orientation: Orientation, paper: PaperSize = A4_PAPER): PaperSize {
  const short = Math.min(paper.width, paper.height);
  const long = Math.max(paper.width, paper.height);
  return orientation === 'portrait' ? { width: short, height: long } : { width: long, height: short };
}

/** The room inside the margins, in CSS pixels (96 per inch). */
export function printableSize(orientation: Orientation, paper?: PaperSize): { width: number; height: number } {
  const mm = orientedPaper(orientation, paper);
  const px = (v: number) => (v / 25.4) * 96;
  return { width: px(mm.width) - 2 * MARGINS.x, height: px(mm.height) - 2 * MARGINS.y };
}

/** The area printed: the print area clipped to the sheet, or the whole sheet; null when nothing is left. */
export function printedArea(input: SheetPrintInput): CellArea | null {
  const rows = input.rowHeights.length;
  const cols = input.columnWidths.length;
  const area = input.settings.printArea ?? { r0: 0, c0: 0, r1: rows - 1, c1: cols - 1 };
  const clipped = {
    r0: Math.max(0, area.r0),
    c0: Math.max(0, area.c0),
    r1: Math.min(rows - 1, area.r1),
    c1: Math.min(cols - 1, area.c1),
  };
  return clipped.r0 <= clipped.r1 && clipped.c0 <= clipped.c1 ? clipped : null;
}

/** Columns cut into bands that each fit `width`, as [first, last]; a column wider than the paper is a band of its own. */
function columnBands(widths: readonly number[], c0: number, c1: number, width: number): [number, number][] {
  const bands: [number, number][] = [];
  let first = c0;
  let used = 0;
  for (let c = c0; c <= c1; c++) {
    const w = widths[c]!;
    if (c > first && used + w > width) {
      bands.push([first, c - 1]);
      first = c;
      used = 0;
    }
    used += w;
  }
  if (c1 >= c0) bands.push([first, c1]);
  return bands;
}

/**
 * Rows cut into runs that each fit `height` under the repeated header rows. A row taller than a
 * page gets a page of its own. Header rows inside the area are printed once, in place.
 */
function rowRuns(
  heights: readonly number[],
  r0: number,
  r1: number,
  height: number,
  header: readonly number[],
): { headerRows: readonly number[]; first: number; last: number }[] {
  const headerHeight = header.reduce((sum, r) => sum + heights[r]!, 0);
  const lastHeader = header.at(-1) ?? -1;
  const runs: { headerRows: readonly number[]; first: number; last: number }[] = [];
  const none: readonly number[] = [];
  // A page that starts below the header rows repeats them, unless they alone fill half the page.
  const repeatsFor = (first: number) => (first > lastHeader && headerHeight < height / 2 ? header : none);
  let first = r0;
  let repeats = repeatsFor(first);
  let used = repeats === none ? 0 : headerHeight;
  for (let r = r0; r <= r1; r++) {
    const h = heights[r]!;
    if (r > first && used + h > height) {
      runs.push({ headerRows: repeats, first, last: r - 1 });
      first = r;
      repeats = repeatsFor(first);
      used = repeats === none ? 0 : headerHeight;
    }
    used += h;
  }
  if (r1 >= r0) runs.push({ headerRows: repeats, first, last: r1 });
  return runs;
}

export function paginateSheet(input: SheetPrintInput): PrintedPage[] {
  const area = printedArea(input);
  if (!area) return [];
  const paper = printableSize(input.settings.orientation, input.settings.paper);
  const widths = input.columnWidths;
  const header = Array.from({ length: Math.max(0, Math.min(input.headerRows, input.rowHeights.length)) }, (_, r) => r);
  const sumWidths = (c0: number, c1: number) => {
    let sum = 0;
    for (let c = c0; c <= c1; c++) sum += widths[c]!;
    return sum;
  };

  let scale = 1;
  let bands: [number, number][];
  if (input.settings.fitToWidth) {
    const total = sumWidths(area.c0, area.c1);
    scale = total > paper.width ? paper.width / total : 1;
    bands = [[area.c0, area.c1]];
  } else {
    bands = columnBands(widths, area.c0, area.c1, paper.width);
  }

  const pages: PrintedPage[] = [];
  // Down, then across: every band of columns runs through all the rows before the next band.
  for (const [c0, c1] of bands) {
    const bandWidth = sumWidths(c0, c1);
    const bandScale = Math.min(scale, bandWidth > paper.width ? paper.width / bandWidth : 1);
    const runs = rowRuns(input.rowHeights, area.r0, area.r1, (paper.height * SLACK) / bandScale, header);
    for (const run of runs) pages.push({ headerRows: run.headerRows, area: { r0: run.first, c0, r1: run.last, c1 }, scale: bandScale });
  }
  return pages;
}
