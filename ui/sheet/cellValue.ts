import type { SheetLook } from './reading/sheetLook';

/** One cell of a grid: a number (double), a text, a boolean, or empty (null: no cell). */
export type CellValue = number | string | boolean | null;

/** One sheet as the view holds it: rows top to bottom, each a list of cell values, and how they look. */
export interface SheetData {
  name: string;
  rows: CellValue[][];
  look?: SheetLook;
}

/**
 * The value a typed text stands for. A text that JavaScript reads as a finite number becomes
 * that number; everything else, surrounding white space included, stays the text as typed.
 * Infinite results (the word Infinity, 1e999) stay text: the XLSX cell format has no value for
 * them, and a text cell keeps what the user typed.
 */
export function valueFromText(text: string): CellValue {
  if (text.trim() === '') return text;
  const n = Number(text);
  return Number.isFinite(n) ? n : text;
}

/** What a cell shows: numbers in JavaScript's shortest round-trip form (-0 as "0"), booleans as words. */
export function textOfValue(value: CellValue): string {
  if (value === null) return '';
  return String(value);
}
