import { memo, type CSSProperties, type ReactNode } from 'react';
import type { CellValue } from '../cellValue';
import type { CellLook } from '../reading/sheetLook';
import type { Axis } from './axis';
import type { SheetAccess } from './sheetAccess';

/** Where the grid's cells start: the row header's width and the column header's height. */
export interface Frame {
  headWidth: number;
  headHeight: number;
}

/** Column letters of a zero-based column. */
export function columnName(c: number): string {
  let s = '';
  for (let n = c + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(((n - 1) % 26) + 65) + s;
  return s;
}

let measure: CanvasRenderingContext2D | null | undefined;
let family = '';
let measuringBold = false;

/** Width of a text in the grid's font (canvas measuring; 7 px a character where there is no canvas). */
export function textWidth(text: string, bold = false): number {
  if (measure === undefined) {
    measure = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
    family = typeof document === 'undefined' ? 'sans-serif' : getComputedStyle(document.body).fontFamily;
    if (measure) measure.font = `13px ${family}`;
  }
  if (!measure) return text.length * 7;
  if (bold !== measuringBold) {
    measuringBold = bold;
    measure.font = `${bold ? '700 ' : ''}13px ${family}`;
  }
  return measure.measureText(text).width;
}

/** Alignment of a cell without one of its own: numbers right, booleans and errors centred, text left. */
function alignOf(look: CellLook | undefined, value: CellValue, error: boolean): CSSProperties['justifyContent'] {
  const align = look?.align;
  if (align === 'center') return 'center';
  if (align === 'right') return 'flex-end';
  if (align === 'left' || align === 'justify') return 'flex-start';
  if (error || typeof value === 'boolean') return 'center';
  return typeof value === 'number' ? 'flex-end' : 'flex-start';
}

function cellStyle(left: number, top: number, width: number, height: number, look: CellLook | undefined, value: CellValue, error: boolean): CSSProperties {
  const style: CSSProperties = { left, top, width, height, justifyContent: alignOf(look, value, error) };
  if (!look) return style;
  if (look.bold) style.fontWeight = 700;
  if (look.italic) style.fontStyle = 'italic';
  if (look.underline || look.strike) style.textDecoration = [look.underline ? 'underline' : '', look.strike ? 'line-through' : ''].join(' ').trim();
  if (look.color) style.color = look.color;
  if (look.fill) style.background = look.fill;
  return style;
}

/** One drawn cell (a merge's first cell drawn over the whole merge). */
export function cellElement(access: SheetAccess, r: number, c: number, left: number, top: number, width: number, height: number, spill?: (text: string, bold?: boolean) => number): ReactNode {
  const value = access.valueAt(r, c);
  const look = access.lookAt(r, c);
  const error = access.errorAt(r, c) !== undefined;
  const shown = access.shownAt(r, c);
  // A number too wide for its cell is shown as #### rather than cut, as spreadsheet programs do.
  const text = typeof value === 'number' && !error && !look?.wrap && textWidth(shown, look?.bold) > width - 4 ? '#'.repeat(Math.max(1, Math.floor((width - 6) / textWidth('#', look?.bold)))) : shown;
  const style = cellStyle(left, top, width, height, look, value, error);
  // Left-aligned text longer than its cell runs on over the empty cells to its right, as spreadsheets show it.
  if (spill && typeof value === 'string' && value !== '' && !look?.wrap && style.justifyContent === 'flex-start') {
    const over = spill(text, look?.bold);
    if (over > width) {
      style.width = over;
      style.zIndex = 1;
    }
  }
  return (
    <div key={`${r}:${c}`} className={look?.wrap ? 'sg-cell sg-wrap' : 'sg-cell'} style={style} data-cell={`${columnName(c)}${r + 1}`}>
      {text}
    </div>
  );
}

interface BlockProps {
  access: SheetAccess;
  rows: Axis;
  cols: Axis;
  r0: number;
  r1: number;
  c0: number;
  c1: number;
  /** Pixels added to each cell's position (the headers, or nothing in a sticky layer's own axis). */
  dx: number;
  dy: number;
}

/** The cells of rows [r0, r1) and columns [c0, c1), hidden ones and those under merges left out. */
export const CellBlock = memo(function CellBlock({ access, rows, cols, r0, r1, c0, c1, dx, dy }: BlockProps) {
  const out: ReactNode[] = [];
  for (let r = r0; r < r1; r++) {
    const height = rows.size(r);
    if (height <= 0) continue;
    const top = rows.start(r) + dy;
    for (let c = c0; c < c1; c++) {
      const width = cols.size(c);
      if (width <= 0 || access.mergeAt(r, c)) continue;
      const spill = (text: string, bold?: boolean) => {
        const needed = textWidth(text, bold) + 8;
        let reach = width;
        for (let next = c + 1; reach < needed && next < c1 + 8 && next < cols.count; next++) {
          if (access.filled(r, next) || access.mergeAt(r, next)) break;
          reach += cols.size(next);
        }
        return reach;
      };
      out.push(cellElement(access, r, c, cols.start(c) + dx, top, width, height, spill));
    }
  }
  return <>{out}</>;
});

/** Merged areas meeting the block, each drawn once over its whole area. */
export function MergedCells({ access, rows, cols, r0, r1, c0, c1, dx, dy }: BlockProps) {
  return (
    <>
      {access.mergesIn(r0, r1 - 1, c0, c1 - 1).map((m) => {
        const width = cols.start(m.e.c + 1) - cols.start(m.s.c);
        const height = rows.start(m.e.r + 1) - rows.start(m.s.r);
        if (width <= 0 || height <= 0) return null;
        return cellElement(access, m.s.r, m.s.c, cols.start(m.s.c) + dx, rows.start(m.s.r) + dy, width, height);
      })}
    </>
  );
}

interface HeadProps {
  axis: Axis;
  from: number;
  to: number;
  /** Start of the headers along their axis, and their fixed place across it. */
  offset: number;
  across: number;
  thickness: number;
  marked: (i: number) => boolean;
  onPick: (i: number, extend: boolean) => void;
}

export function ColumnHeads({ axis, from, to, offset, across, thickness, marked, onPick }: HeadProps) {
  const out: ReactNode[] = [];
  for (let c = from; c < to; c++) {
    const width = axis.size(c);
    if (width <= 0) continue;
    out.push(
      <div
        key={c}
        className={marked(c) ? 'sg-head sg-on' : 'sg-head'}
        style={{ left: axis.start(c) + offset, top: across, width, height: thickness }}
        onMouseDown={(e) => {
          e.preventDefault();
          onPick(c, e.shiftKey);
        }}
      >
        {columnName(c)}
      </div>,
    );
  }
  return <>{out}</>;
}

export function RowHeads({ axis, from, to, offset, across, thickness, marked, onPick }: HeadProps) {
  const out: ReactNode[] = [];
  for (let r = from; r < to; r++) {
    const height = axis.size(r);
    if (height <= 0) continue;
    out.push(
      <div
        key={r}
        className={marked(r) ? 'sg-head sg-on' : 'sg-head'}
        style={{ top: axis.start(r) + offset, left: across, height, width: thickness }}
        onMouseDown={(e) => {
          e.preventDefault();
          onPick(r, e.shiftKey);
        }}
      >
        {r + 1}
      </div>,
    );
  }
  return <>{out}</>;
}
