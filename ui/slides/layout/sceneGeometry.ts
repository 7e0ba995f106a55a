// Where a slide's parts go, in points (the scene's user unit). Pure functions of the slide record,
// so that the drawing component only turns their results into SVG elements.
import { isTrimmedSpace } from '../../frame/trimText';
import type { CellStyle, ShapeBox, Slide, SlideShape, TextAlign, TextAnchor } from '../model';
import { LINE_HEIGHT, wrapText } from './textLayout';

export const EMU_PER_POINT = 12700;
export const SLIDE_FONT_FAMILY = 'PingFang SC, Microsoft YaHei, sans-serif';
const BASELINE_DROP = 0.85;
const TOP_ANCHOR_OFFSET = 3.6;
const ROUNDED_CORNER = 0.06;
/** Room a cell keeps around its text: across (both sides together) and down. */
const CELL_PAD_X = 8;
const CELL_PAD_Y = 3;

/** A box in points. */
export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export type SvgTextAnchor = 'start' | 'middle' | 'end';

export function viewBoxOf(slide: Pick<Slide, 'W' | 'H'>): string {
  return `0 0 ${slide.W / EMU_PER_POINT} ${slide.H / EMU_PER_POINT}`;
}

export function rectOf(box: ShapeBox): Rect {
  return { x: box.x / EMU_PER_POINT, y: box.y / EMU_PER_POINT, w: box.cx / EMU_PER_POINT, h: box.cy / EMU_PER_POINT };
}

export function svgAnchorOf(align: TextAlign): SvgTextAnchor {
  return align === 'center' ? 'middle' : align === 'right' ? 'end' : 'start';
}

/** Where aligned text starts (or is centred, or ends); cells keep a wider left margin than shapes. */
export function alignedX(rect: Rect, align: TextAlign, leftMargin = 0.02): number {
  if (align === 'center') return rect.x + rect.w / 2;
  if (align === 'right') return rect.x + 0.98 * rect.w;
  return rect.x + leftMargin * rect.w;
}

/** First baseline of a shape's text block of `lineCount` lines at `size` pt; no anchor centres it. */
export function shapeBaseline(rect: Rect, anchor: TextAnchor | undefined, lineCount: number, size: number): number {
  const block = lineCount * size * LINE_HEIGHT;
  if (anchor === 'b') return rect.y + rect.h - block + BASELINE_DROP * size;
  if (anchor === 't') return rect.y + BASELINE_DROP * size + TOP_ANCHOR_OFFSET;
  return rect.y + rect.h / 2 - block / 2 + BASELINE_DROP * size;
}

export function cornerRadius(rect: Rect, rounded: boolean): number {
  return rounded ? ROUNDED_CORNER * Math.min(rect.w, rect.h) : 0;
}

/** Lines as drawn: SVG text does not advance over an empty line, so it becomes one space; no lines draw one. */
export function drawnLines(lines: readonly string[]): string[] {
  return lines.length === 0 ? [' '] : lines.map((line) => (line === '' ? ' ' : line));
}

export function hasVisibleText(text: string): boolean {
  for (let i = 0; i < text.length; i++) if (!isTrimmedSpace(text.charCodeAt(i))) return true;
  return false;
}

/** Column widths: in proportion to the given widths, or equal when they sum to nothing. */
export function columnWidths(colW: readonly number[], columns: number, width: number): number[] {
  const sum = colW.reduce((a, b) => a + b, 0);
  return Array.from({ length: columns }, (_, j) => (sum > 0 ? (width * (colW[j] ?? 0)) / sum : width / columns));
}

/**
 * Row heights: in proportion to the given heights, a row without one taking their mean; equal when
 * none. The heights actually used make up the frame, so rows without a height never push the table
 * past its bottom.
 */
export function rowHeights(rowHs: readonly number[], rows: number, height: number): number[] {
  const sum = rowHs.reduce((a, b) => a + b, 0);
  if (sum <= 0) return Array.from({ length: rows }, () => height / rows);
  const mean = sum / (rowHs.filter((h) => h > 0).length || 1);
  const used = Array.from({ length: rows }, (_, i) => ((rowHs[i] ?? 0) > 0 ? rowHs[i] : mean));
  const total = used.reduce((a, b) => a + b, 0);
  return used.map((h) => (height * h) / total);
}

export interface CellText {
  x: number;
  baseline: number;
  anchor: SvgTextAnchor;
  size: number;
  lineHeight: number;
  lines: string[];
  color: string;
}

/** One cell's drawing: its box, its fill, its picture and its text (each absent when not drawn). */
export interface CellLayout {
  rect: Rect;
  fill: string | null;
  img: string | null;
  text: CellText | null;
}

export interface TableLayout {
  frame: Rect;
  /** Cells column by column, each column top to bottom. */
  cells: CellLayout[];
  /** x of each boundary between two columns. */
  columnLines: number[];
  /** y of the top of every row but the first. */
  rowLines: number[];
}

/** A cell's text broken into lines at its own size, in the cell's width. */
function cellLines(text: string, width: number, style: CellStyle | undefined, shape: SlideShape): { lines: string[]; size: number } {
  const size = style?.sz != null ? style.sz / 100 : shape.fontSize / 100;
  return { lines: wrapText(text, Math.max(6, width - CELL_PAD_X), size, shape.bold), size };
}

function cellText(rect: Rect, broken: { lines: string[]; size: number }, style: CellStyle | undefined, shape: SlideShape): CellText {
  const { lines, size } = broken;
  const lineHeight = LINE_HEIGHT * size;
  const align = style?.align ?? shape.align;
  return {
    x: alignedX(rect, align, 0.03),
    baseline: rect.y + rect.h / 2 - (lines.length * lineHeight) / 2 + BASELINE_DROP * size,
    anchor: svgAnchorOf(align),
    size,
    lineHeight,
    lines,
    color: style?.color ?? shape.color,
  };
}

/** Where each of a run of consecutive sizes starts, the first at `origin`. */
function startsOf(sizes: readonly number[], origin: number): number[] {
  const starts: number[] = [];
  let at = origin;
  for (const size of sizes) {
    starts.push(at);
    at += size;
  }
  return starts;
}

const laidTables = new WeakMap<SlideShape, TableLayout>();

/**
 * Lays out a table shape's cells in its box. A row is as high as it is stated or as its tallest
 * text needs, whichever is more, so text keeps its size and the table grows downwards, as the
 * authoring program shows it. Remembered per shape record, which an edit replaces.
 */
export function layoutTable(shape: SlideShape): TableLayout {
  const known = laidTables.get(shape);
  if (known) return known;
  const frame = rectOf(shape);
  const table = shape.table;
  const rows = table?.rows ?? [];
  const columns = rows[0]?.length ?? 0;
  const widths = columnWidths(table?.colW ?? [], columns, frame.w);
  const stated = rowHeights(table?.rowHs ?? [], rows.length, frame.h);

  const broken = rows.map((row, i) =>
    widths.map((w, j) => {
      const text = row[j] ?? '';
      const style = table?.cells[i]?.[j];
      return hasVisibleText(text) || style?.img ? cellLines(text, w, style, shape) : null;
    }),
  );
  const heights = stated.map((h, i) =>
    broken[i].reduce((tallest, cell) => (cell ? Math.max(tallest, cell.lines.length * cell.size * LINE_HEIGHT + CELL_PAD_Y) : tallest), h),
  );

  const lefts = startsOf(widths, frame.x);
  const tops = startsOf(heights, frame.y);

  const cells: CellLayout[] = [];
  for (let j = 0; j < columns; j++) {
    for (let i = 0; i < rows.length; i++) {
      const rect = { x: lefts[j], y: tops[i], w: widths[j], h: heights[i] };
      const style = table?.cells[i]?.[j];
      const lines = broken[i][j];
      cells.push({
        rect,
        fill: style?.fill ?? null,
        img: style?.img ? style.img : null,
        text: lines ? cellText(rect, lines, style, shape) : null,
      });
    }
  }
  const grown = { ...frame, h: Math.max(frame.h, heights.reduce((a, b) => a + b, 0)) };
  const layout = { frame: grown, cells, columnLines: lefts.slice(1), rowLines: tops.slice(1) };
  laidTables.set(shape, layout);
  return layout;
}
