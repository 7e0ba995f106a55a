import { decodeRange, type CellRange } from '../cellRange';
import { DEFAULT_COLUMN_PX, DEFAULT_ROW_PX, MAX_COLUMNS, type SheetLayout } from './sheetLook';
import { elementsNamed, firstElement, isOn } from './xmlBits';

/** Rows whose height or hidden state the file states: parallel lists (row zero-based, height in points, -1 when unstated). */
export interface RowMarks {
  rows: number[];
  heights: number[];
  hidden: boolean[];
}

/** Maximum digit width of the workbook's default font (Calibri 11) in pixels, by which widths are counted. */
const DIGIT_PX = 7;

/** A column width in characters as pixels, as spreadsheet programs round it. */
export function columnPixels(width: number): number {
  return Math.max(0, Math.trunc(((256 * width + Math.trunc(128 / DIGIT_PX)) / 256) * DIGIT_PX));
}

export function pointsToPixels(points: number): number {
  return Math.max(0, Math.round((points * 4) / 3));
}

/**
 * The layout a worksheet part states: `head` is its text before the cell data (sheet views,
 * format defaults, columns), `tail` after it (merged cells), `marks` its rows' own heights.
 */
export function readSheetLayout(head: string, tail: string, marks: RowMarks): SheetLayout {
  const format = firstElement(head, 'sheetFormatPr')?.attrs ?? {};
  const defaultWidth =
    format.defaultColWidth !== undefined && Number(format.defaultColWidth) > 0
      ? columnPixels(Number(format.defaultColWidth))
      : format.baseColWidth !== undefined && Number(format.baseColWidth) > 0
        ? Number(format.baseColWidth) * DIGIT_PX + 8
        : DEFAULT_COLUMN_PX;
  const defaultHeight = Number(format.defaultRowHeight) > 0 ? pointsToPixels(Number(format.defaultRowHeight)) : DEFAULT_ROW_PX;
  const widths = new Map<number, number>();
  for (const col of elementsNamed(firstElement(head, 'cols')?.inner ?? '', 'col')) {
    const min = Math.max(1, Number(col.attrs.min) | 0);
    const max = Math.min(MAX_COLUMNS, Number(col.attrs.max) | 0);
    const hidden = col.attrs.hidden !== undefined && isOn(col.attrs.hidden);
    const width = Number(col.attrs.width);
    const px = hidden ? 0 : Number.isFinite(width) && width >= 0 && col.attrs.width !== undefined ? columnPixels(width) : defaultWidth;
    if (px === defaultWidth) continue;
    for (let c = min; c <= max; c++) widths.set(c - 1, px);
  }
  const heights = new Map<number, number>();
  for (let k = 0; k < marks.rows.length; k++) {
    const px = marks.hidden[k] ? 0 : marks.heights[k]! >= 0 ? pointsToPixels(marks.heights[k]!) : defaultHeight;
    if (px !== defaultHeight) heights.set(marks.rows[k]!, px);
  }
  const merges: CellRange[] = [];
  for (const merge of elementsNamed(firstElement(tail, 'mergeCells')?.inner ?? '', 'mergeCell')) {
    const ref = merge.attrs.ref;
    if (!ref || !/^\$?[A-Z]{1,3}\$?\d+:\$?[A-Z]{1,3}\$?\d+$/.test(ref)) continue;
    const range = decodeRange(ref.replace(/\$/g, ''));
    if (range.s.r >= 0 && range.s.c >= 0 && range.e.r >= range.s.r && range.e.c >= range.s.c) merges.push(range);
  }
  const pane = firstElement(head, 'pane')?.attrs;
  const frozen = { r: 0, c: 0 };
  if (pane && (pane.state === 'frozen' || pane.state === 'frozenSplit')) {
    frozen.r = Math.max(0, Math.trunc(Number(pane.ySplit) || 0));
    frozen.c = Math.max(0, Math.trunc(Number(pane.xSplit) || 0));
  }
  return { defaultWidth, defaultHeight, widths, heights, merges, frozen, printTags: printTagsOf(head, tail) };
}

const PRINT_TAGS = /<(?:[\w.-]+:)?(?:pageSetUpPr|pane|pageSetup)(?=[\s/>])[^>]*>/g;

/**
 * The tags printing reads (fit to page, the frozen pane, the page setup) from a worksheet's
 * text outside its cell data: a few hundred characters, so printing a long sheet need not
 * unpack and search its part again.
 */
export function printTagsOf(head: string, tail: string): string {
  return (head.match(PRINT_TAGS) ?? []).join('') + (tail.match(PRINT_TAGS) ?? []).join('');
}
