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
  // Texts of plain Latin characters (most numbers as shown) add up widths measured once per character.
  const widths = bold ? boldLatin : plainLatin;
  let sum = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code >= 128) return measure.measureText(text).width;
    sum += widths[code] ??= measure.measureText(text[i]!).width;
  }
  return sum;
}

const plainLatin: number[] = [];
const boldLatin: number[] = [];

type Align = 'left' | 'center' | 'right';

/** Alignment of a cell without one of its own: numbers right, booleans and errors centred, text left. */
function alignOf(look: CellLook | undefined, value: CellValue, error: boolean): Align {
  const align = look?.align;
  if (align === 'center' || align === 'right') return align;
  if (align === 'left' || align === 'justify') return 'left';
  if (error || typeof value === 'boolean') return 'center';
  return typeof value === 'number' ? 'right' : 'left';
}

/** Class names by wrapping and alignment: a class costs the page less than a style property on each of hundreds of cells. */
const ALIGN_CLASS: Record<Align, string> = { left: 'sg-cell', center: 'sg-cell sg-mid', right: 'sg-cell sg-end' };
/** Rows up to this tall show their text as it falls in a line; taller ones put it at the bottom, as spreadsheets do (a dearer layout). */
const LINE_ROW = 24;

/**
 * Whether a text surely fits a width without measuring it (measuring is the dearest part of
 * drawing a cell): at most 9 px a Latin character and 14 px any other in the grid's 13 px font.
 */
function surelyFits(text: string, room: number): boolean {
  if (text.length * 9 <= room) {
    let bound = 0;
    for (let i = 0; i < text.length; i++) bound += text.charCodeAt(i) < 0x2000 ? 9 : 14;
    return bound <= room;
  }
  return false;
}

/** What one cell draws: its text, classes, the look's own style, and its width when text runs on over empty neighbours. */
interface CellDrawing {
  text: string;
  className: string;
  look: CellLook | undefined;
  width: number;
  over: boolean;
}

function cellDrawing(access: SheetAccess, r: number, c: number, width: number, height: number, spill?: (text: string, bold?: boolean) => number): CellDrawing {
  const value = access.valueAt(r, c);
  const look = access.lookAt(r, c);
  const error = access.errorAt(r, c) !== undefined;
  const shown = access.shownAt(r, c);
  // A number too wide for its cell is shown as #### rather than cut, as spreadsheet programs do.
  const tooWide = typeof value === 'number' && !error && !look?.wrap && !surelyFits(shown, width - 4) && textWidth(shown, look?.bold) > width - 4;
  const text = tooWide ? '#'.repeat(Math.max(1, Math.floor((width - 6) / textWidth('#', look?.bold)))) : shown;
  const align = alignOf(look, value, error);
  let className = ALIGN_CLASS[align];
  if (look?.wrap) className += ' sg-wrap';
  if (height > LINE_ROW) className += ' sg-tall';
  // Left-aligned text longer than its cell runs on over the empty cells to its right, as spreadsheets show it.
  let drawn = width;
  if (spill && typeof value === 'string' && value !== '' && !look?.wrap && align === 'left' && !surelyFits(text, width - 8)) drawn = Math.max(width, spill(text, look?.bold));
  return { text, className, look, width: drawn, over: drawn > width };
}

function cellStyle(left: number, top: number, height: number, drawing: CellDrawing): CSSProperties {
  const style: CSSProperties = { left, top, width: drawing.width, height };
  if (drawing.over) style.zIndex = 1;
  const look = drawing.look;
  if (!look) return style;
  if (look.bold) style.fontWeight = 700;
  if (look.italic) style.fontStyle = 'italic';
  if (look.underline || look.strike) style.textDecoration = [look.underline ? 'underline' : '', look.strike ? 'line-through' : ''].join(' ').trim();
  const color = plainColour(look.color);
  const fill = plainColour(look.fill);
  if (color) style.color = color;
  if (fill) style.background = fill;
  return style;
}

/** The look's own style as CSS text. */
function lookCss(look: CellLook | undefined): string {
  if (!look) return '';
  let css = '';
  if (look.bold) css += 'font-weight:700;';
  if (look.italic) css += 'font-style:italic;';
  if (look.underline || look.strike) css += `text-decoration:${look.underline ? 'underline ' : ''}${look.strike ? 'line-through' : ''};`;
  const color = plainColour(look.color);
  const fill = plainColour(look.fill);
  if (color) css += `color:${color};`;
  if (fill) css += `background:${fill};`;
  return css;
}

/** Colours come from the file: only plain colour values pass (no url(), nothing that ends the style). */
const PLAIN_COLOUR = /^(#[\da-f]{3,8}|[a-z]+|(rgb|hsl)a?\([\d\s.,%]+\))$/i;
const plainColour = (colour: string | undefined) => (colour && PLAIN_COLOUR.test(colour) ? colour : undefined);
const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };
const escapeText = (text: string) => (/[&<>]/.test(text) ? text.replace(/[&<>]/g, (ch) => ESCAPES[ch]!) : text);

/** One drawn cell (a merge's first cell drawn over the whole merge). */
export function cellElement(access: SheetAccess, r: number, c: number, left: number, top: number, width: number, height: number): ReactNode {
  const drawing = cellDrawing(access, r, c, width, height);
  return (
    <div key={`${r}:${c}`} className={drawing.className} style={cellStyle(left, top, height, drawing)} data-cell={`${columnName(c)}${r + 1}`}>
      {drawing.text}
    </div>
  );
}

/** One cell as markup: a block of hundreds of cells is parsed in one go, far cheaper than an element made by script each. */
function cellMarkup(access: SheetAccess, r: number, c: number, left: number, top: number, width: number, height: number, spill: (text: string, bold?: boolean) => number): string {
  const drawing = cellDrawing(access, r, c, width, height, spill);
  const z = drawing.over ? 'z-index:1;background:var(--card);' : '';
  return (
    `<div class="${drawing.className}" style="left:${left}px;top:${top}px;width:${drawing.width}px;height:${height}px;${z}${lookCss(drawing.look)}" ` +
    `data-cell="${columnName(c)}${r + 1}">${escapeText(drawing.text)}</div>`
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
  let html = '';
  for (let r = r0; r < r1; r++) {
    const height = rows.size(r);
    if (height <= 0) continue;
    const top = rows.start(r) + dy;
    for (let c = c0; c < c1; c++) {
      const width = cols.size(c);
      if (width <= 0 || access.mergeAt(r, c)) continue;
      const spill = (text: string, bold?: boolean) => {
        // Most text cells have a filled neighbour: nothing to run on over, nothing to measure.
        if (c + 1 >= cols.count || access.filled(r, c + 1) || access.mergeAt(r, c + 1)) return width;
        const needed = textWidth(text, bold) + 8;
        let reach = width;
        for (let next = c + 1; reach < needed && next < c1 + 8 && next < cols.count; next++) {
          if (access.filled(r, next) || access.mergeAt(r, next)) break;
          reach += cols.size(next);
        }
        return reach;
      };
      html += cellMarkup(access, r, c, cols.start(c) + dx, top, width, height, spill);
    }
  }
  // The cells' positions are their containing pane's: this holder takes no room of its own.
  return <div className="sg-cells" dangerouslySetInnerHTML={{ __html: html }} />;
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
