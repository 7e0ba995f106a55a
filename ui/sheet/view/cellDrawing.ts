import type { CellValue } from '../cellValue';
import type { CellLook } from '../reading/sheetLook';
import { shownText } from '../reading/shownText';
import type { Axis } from './axis';
import type { SheetAccess } from './sheetAccess';

/** Column letters of a zero-based column. */
export function columnName(c: number): string {
  let s = '';
  for (let n = c + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(((n - 1) % 26) + 65) + s;
  return s;
}

/** The grid's font family (the page's own), read once. */
let family: string | undefined;
export function gridFamily(): string {
  family ??= typeof document === 'undefined' ? 'sans-serif' : getComputedStyle(document.body).fontFamily || 'sans-serif';
  return family;
}

/** The canvas font of a cell's look, in the grid's 13 px size. */
export function cellFont(look: CellLook | undefined): string {
  return `${look?.italic ? 'italic ' : ''}${look?.bold ? '700 ' : ''}13px ${gridFamily()}`;
}

let measure: CanvasRenderingContext2D | null | undefined;
let measuringBold = false;

/** Width of a text in the grid's font (canvas measuring; 7 px a character where there is no canvas). */
export function textWidth(text: string, bold = false): number {
  if (measure === undefined) {
    measure = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
    if (measure) measure.font = `13px ${gridFamily()}`;
  }
  if (!measure) return text.length * 7;
  if (bold !== measuringBold) {
    measuringBold = bold;
    measure.font = `${bold ? '700 ' : ''}13px ${gridFamily()}`;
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

export type Align = 'left' | 'center' | 'right';

/** Alignment of a cell without one of its own: numbers right, booleans and errors centred, text left. */
function alignOf(look: CellLook | undefined, value: CellValue, error: boolean): Align {
  const align = look?.align;
  if (align === 'center' || align === 'right') return align;
  if (align === 'left' || align === 'justify') return 'left';
  if (error || typeof value === 'boolean') return 'center';
  return typeof value === 'number' ? 'right' : 'left';
}

/**
 * Whether a text surely fits a width without measuring it (measuring is the dearest part of
 * drawing a cell): at most 9 px a Latin character and 14 px any other in the grid's 13 px font.
 */
export function surelyFits(text: string, room: number): boolean {
  if (text.length * 9 <= room) {
    let bound = 0;
    for (let i = 0; i < text.length; i++) bound += text.charCodeAt(i) < 0x2000 ? 9 : 14;
    return bound <= room;
  }
  return false;
}

/** What one cell draws: its text, alignment, look, and its width when text runs on over empty neighbours. */
export interface CellDrawing {
  text: string;
  align: Align;
  look: CellLook | undefined;
  /** The cell's own width, or more where left-aligned text runs on over empty cells to its right. */
  width: number;
}

/** Room a cell's padding and border take beside its text. */
export const TEXT_PADDING = 8;

/** How a cell at (r, c) of the given box shows; `cols` given, left-aligned text runs on over empty neighbours up to `reachEnd`. */
export function cellDrawing(access: SheetAccess, r: number, c: number, width: number, cols?: Axis, reachEnd = 0): CellDrawing {
  const value = access.valueAt(r, c);
  const look = access.lookAt(r, c);
  const code = access.errorAt(r, c);
  const error = code !== undefined;
  const shown = shownText(value, look, code, access.book.date1904);
  // A number too wide for its cell is shown as #### rather than cut, as spreadsheet programs do.
  const tooWide = typeof value === 'number' && !error && !look?.wrap && !surelyFits(shown, width - 4) && textWidth(shown, look?.bold) > width - 4;
  const text = tooWide ? '#'.repeat(Math.max(1, Math.floor((width - 6) / textWidth('#', look?.bold)))) : shown;
  const align = alignOf(look, value, error);
  let drawn = width;
  if (cols && typeof value === 'string' && value !== '' && !look?.wrap && align === 'left' && !surelyFits(text, width - TEXT_PADDING)) {
    // Most text cells have a filled neighbour: nothing to run on over, nothing to measure.
    if (c + 1 < cols.count && !access.filled(r, c + 1) && !access.mergeAt(r, c + 1)) {
      const needed = textWidth(text, look?.bold) + TEXT_PADDING;
      for (let next = c + 1; drawn < needed && next < reachEnd && next < cols.count; next++) {
        if (access.filled(r, next) || access.mergeAt(r, next)) break;
        drawn += cols.size(next);
      }
    }
  }
  return { text, align, look, width: drawn };
}

/** Colours come from the file: only plain colour values pass (no url(), nothing that ends a style). */
const PLAIN_COLOUR = /^(#[\da-f]{3,8}|[a-z]+|(rgb|hsl)a?\([\d\s.,%]+\))$/i;
export const plainColour = (colour: string | undefined) => (colour && PLAIN_COLOUR.test(colour) ? colour : undefined);
