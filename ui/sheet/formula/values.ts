import { generalNumber } from '../reading/shownText';

/** An error value (#DIV/0!, #N/A …) as formulas pass it on. */
export class CalcError {
  constructor(readonly code: string) {}
}

/** One value a formula works with: number, text, boolean, blank (null) or an error. */
export type Scalar = number | string | boolean | null | CalcError;

/** A block of cells of one sheet (by index), as a reference evaluates before it is read. */
export interface BlockRef {
  sheet: number;
  r0: number;
  c0: number;
  r1: number;
  c1: number;
}

export const DIV0 = new CalcError('#DIV/0!');
export const VALUE = new CalcError('#VALUE!');
export const REF = new CalcError('#REF!');
export const NAME = new CalcError('#NAME?');
export const NUM = new CalcError('#NUM!');
export const NA = new CalcError('#N/A');

export const isError = (v: unknown): v is CalcError => v instanceof CalcError;

/** A number from a value as arithmetic reads it: blanks are 0, booleans 1 and 0, texts that read as numbers. */
export function toNumber(v: Scalar): number | CalcError {
  if (typeof v === 'number') return v;
  if (v === null) return 0;
  if (typeof v === 'boolean') return v ? 1 : 0;
  if (v instanceof CalcError) return v;
  return numberOfText(v) ?? VALUE;
}

/** "12", " 1.5e3 ", "12%", "-3" → the number; anything else undefined. */
export function numberOfText(text: string): number | undefined {
  const t = text.trim();
  if (t === '') return undefined;
  const percent = t.endsWith('%');
  const body = percent ? t.slice(0, -1) : t;
  if (!/^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$/.test(body.replace(/,(?=[0-9]{3}\b)/g, ''))) return undefined;
  const n = Number(body.replace(/,/g, ''));
  if (!Number.isFinite(n)) return undefined;
  return percent ? n / 100 : n;
}

export function toText(v: Scalar): string | CalcError {
  if (v === null) return '';
  if (typeof v === 'string') return v;
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  if (v instanceof CalcError) return v;
  return generalNumber(v);
}

export function toBoolean(v: Scalar): boolean | CalcError {
  if (typeof v === 'boolean') return v;
  if (v === null) return false;
  if (typeof v === 'number') return v !== 0;
  if (v instanceof CalcError) return v;
  const upper = v.toUpperCase();
  if (upper === 'TRUE') return true;
  if (upper === 'FALSE') return false;
  return VALUE;
}

/** Type rank for comparing mixed values: numbers, then texts, then booleans. */
function rank(v: number | string | boolean): number {
  return typeof v === 'number' ? 0 : typeof v === 'string' ? 1 : 2;
}

/** -1, 0 or 1 as spreadsheets order two values (texts without regard to case; a blank is 0, "" or FALSE beside the other). */
export function compareValues(a: Exclude<Scalar, CalcError>, b: Exclude<Scalar, CalcError>): number {
  const blankLike = (other: Scalar) => (typeof other === 'string' ? '' : typeof other === 'boolean' ? false : 0);
  const x = a === null ? blankLike(b) : a;
  const y = b === null ? blankLike(a) : b;
  if (rank(x) !== rank(y)) return rank(x) < rank(y) ? -1 : 1;
  if (typeof x === 'string') {
    const p = x.toLowerCase();
    const q = (y as string).toLowerCase();
    return p < q ? -1 : p > q ? 1 : 0;
  }
  return x < y ? -1 : x > y ? 1 : 0;
}

/** Numbers a spreadsheet would store: non-finite results are #NUM!. */
export function finite(n: number): number | CalcError {
  return Number.isFinite(n) ? n : NUM;
}
