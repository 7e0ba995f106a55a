import type { CellAddress, CellRange } from '../cellRange';

/** How a cell's style shows it: number format, font, fill, horizontal alignment. */
export interface CellLook {
  /** Number format code; undefined for General. */
  format?: string;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  strike?: boolean;
  /** CSS colours. */
  color?: string;
  fill?: string;
  align?: 'left' | 'center' | 'right' | 'justify';
  wrap?: boolean;
}

/** Column widths, row heights, hidden rows and columns, merges and frozen panes, as the file states them. */
export interface SheetLayout {
  /** Pixels of a column without a width of its own. */
  defaultWidth: number;
  /** Pixels of a row without a height of its own. */
  defaultHeight: number;
  /** Column → pixels (0 for hidden). */
  widths: Map<number, number>;
  /** Row → pixels (0 for hidden). */
  heights: Map<number, number>;
  merges: CellRange[];
  /** Rows and columns frozen at the top and left. */
  frozen: CellAddress;
  /** The part's page-setup tags (see printTagsOf), kept for printing; absent when not read from the part. */
  printTags?: string;
}

/** What the grid needs beyond the values: where they stand, how each looks, formulas, error codes, layout. */
export interface SheetLook {
  /** The sheet position of rows[0][0]. */
  origin: CellAddress;
  /** Look index (into the workbook's looks) per position of the rows, row by row; absent when every cell is plain. */
  styles?: Uint16Array;
  /** Position key (see keyOf) → formula text without "=". */
  formulas: Map<number, string>;
  /** Position key → error code (#DIV/0!, #N/A …). */
  errors: Map<number, string>;
  layout: SheetLayout;
}

export interface WorkbookLook {
  /** Dates count from 1904. */
  date1904: boolean;
  looks: CellLook[];
  /** The workbook's defined names, for formulas that use them. */
  names?: DefinedName[];
}

/** A defined name: what it stands for (a range, a constant or a formula, without "="), for the whole workbook or one sheet. */
export interface DefinedName {
  name: string;
  /** The sheet index the name belongs to; absent for the whole workbook. */
  sheet?: number;
  formula: string;
}

export const MAX_ROWS = 1_048_576;
export const MAX_COLUMNS = 16_384;

/** One number per sheet position, for maps keyed by cell. */
export function keyOf(r: number, c: number): number {
  return r * MAX_COLUMNS + c;
}

export function addressOfKey(key: number): CellAddress {
  const r = Math.floor(key / MAX_COLUMNS);
  return { r, c: key - r * MAX_COLUMNS };
}

export const DEFAULT_COLUMN_PX = 64;
export const DEFAULT_ROW_PX = 20;

export function plainLayout(): SheetLayout {
  return { defaultWidth: DEFAULT_COLUMN_PX, defaultHeight: DEFAULT_ROW_PX, widths: new Map(), heights: new Map(), merges: [], frozen: { r: 0, c: 0 } };
}

export function plainLook(origin: CellAddress = { r: 0, c: 0 }): SheetLook {
  return { origin, formulas: new Map(), errors: new Map(), layout: plainLayout() };
}

/** Error codes in the order cell readers number them. */
export const ERROR_CODES = ['#NULL!', '#DIV/0!', '#VALUE!', '#REF!', '#NAME?', '#NUM!', '#N/A', '#GETTING_DATA', '#SPILL!', '#CALC!', '#FIELD!', '#BLOCKED!', '#UNKNOWN!'];
