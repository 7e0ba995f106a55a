import type { CellRange } from './cellRange';
import type { DefinedName, SheetLayout } from './reading/sheetLook';
import type { WorkSlicer } from './workSlicer';

/*
 * A workbook's cells as the reading workers hand them over: per sheet, its stored cells as
 * parallel arrays (cheap to transfer), and every text once, as a slice of a few long strings.
 * Turning this into rows of values happens on the page, a slice at a time.
 */

/** Cell kinds; a text's value is its index in the sheets' text table, a shared string's its index in the shared-string table. */
export const CELL_NUMBER = 0;
export const CELL_TEXT = 1;
export const CELL_SHARED = 6;
export const CELL_TRUE = 2;
export const CELL_FALSE = 3;
/** Shown as an empty cell (null): the error #NULL!. */
export const CELL_NULL = 4;
/** Shown as the empty text: other errors and empty texts. */
export const CELL_BLANK = 5;

export interface SheetCells {
  name: string;
  /** The used range as the codec states it (its "!ref"). */
  ref?: string;
  /** Bounds of every stored cell, hyperlink placeholders included. */
  held?: CellRange;
  /** One past the highest shared-string index the cells use; 0 when they use none. */
  sharedUsed: number;
  count: number;
  rows: Int32Array;
  cols: Int32Array;
  kinds: Uint8Array;
  /** Numbers, text ids and shared-string ids; for errors 1 + the code's place in ERROR_CODES (0: none known). */
  values: Float64Array;
  /** Style index per stored cell. */
  styles: Uint16Array;
  /** Cells that hold no value but a style of their own (fills of empty cells). */
  styledBlanks: StyledBlanks;
  formulas: FormulaCells;
  layout: SheetLayout;
}

export interface StyledBlanks {
  rows: number[];
  cols: number[];
  styles: number[];
}

/** Formula cells: text as written (empty for a shared formula's other cells), shared group or -1. */
export interface FormulaCells {
  rows: number[];
  cols: number[];
  texts: string[];
  shared: number[];
}

export interface TextTable {
  sources: string[];
  source: Uint8Array;
  start: Uint32Array;
  end: Uint32Array;
  count: number;
}

/** The shared-string table: `count` items, numbered on through the texts of `tables` in order. */
export interface SharedTexts {
  tables: TextTable[];
  count: number;
  /** False when an item is one the codec reads in a way of its own (or fails on): cells may not use the table then. */
  usable: boolean;
}

/** The sheets as read from their parts, before their shared strings are looked up. */
export interface SheetsRead {
  sheets: SheetCells[];
  texts: TextTable;
  /** The styles part, the theme and whether dates count from 1904. */
  styles?: string;
  theme?: string;
  date1904?: boolean;
  names?: DefinedName[];
}

export interface WorkbookCells extends SheetsRead {
  shared: SharedTexts;
  /** The shared strings already cut from the table, when the page did that while the sheets were read. */
  sharedCut?: string[];
}

/** Whether every shared string the sheets use is one the table gives as the codec would. */
export function sharedStringsHold(shared: SharedTexts, read: SheetsRead): boolean {
  return read.sheets.every((sheet) => sheet.sharedUsed === 0 || (shared.usable && sheet.sharedUsed <= shared.count));
}

/** Buffers to hand over with a table rather than copy. */
export function tableBuffers(table: TextTable): ArrayBuffer[] {
  return [table.source.buffer, table.start.buffer, table.end.buffer] as ArrayBuffer[];
}

/** Every text of the tables, in order, as strings of their own. */
export async function cutTexts(tables: readonly TextTable[], slicer: WorkSlicer): Promise<string[]> {
  const out: string[] = [];
  for (const table of tables) {
    for (let id = 0; id < table.count; id++) {
      if (id % 2048 === 0) await slicer.breathe();
      out.push(table.sources[table.source[id]!]!.slice(table.start[id], table.end[id]));
    }
  }
  return out;
}

/** Buffers to hand over with sheets rather than copy. */
export function sheetBuffers(read: SheetsRead): ArrayBuffer[] {
  const buffers = tableBuffers(read.texts);
  for (const s of read.sheets) buffers.push(...([s.rows.buffer, s.cols.buffer, s.kinds.buffer, s.values.buffer, s.styles.buffer] as ArrayBuffer[]));
  return buffers;
}
