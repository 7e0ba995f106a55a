import type { CellValue, SheetData } from '../cellValue';
import type { CellRange } from '../cellRange';
import { keyOf, MAX_COLUMNS, MAX_ROWS, plainLook, type CellLook, type SheetLook, type WorkbookLook } from '../reading/sheetLook';
import { generalNumber, shownText } from '../reading/shownText';
import type { EditMap } from '../editing/editHistory';
import { CalcError, type Scalar } from '../formula/values';
import { WorkbookCalc, type CalcSheet } from '../formula/workbookCalc';

export type SheetEdits = EditMap;

/** Blank rows and columns the grid offers beyond the sheet's cells, to type into. */
const MORE_ROWS = 100;
const MORE_COLUMNS = 10;

/** Where a sheet's formulas are computed: the workbook's calculation and the sheet's place in it. */
export interface SheetCalc {
  calc: WorkbookCalc;
  index: number;
}

/** One sheet as the grid reads it: values with the edits over them, looks, formulas, shown texts, in sheet positions. */
export class SheetAccess implements CalcSheet {
  readonly look: SheetLook;
  readonly rowCount: number;
  readonly colCount: number;
  private readonly width: number;
  private readonly mergeRows = new Map<number, CellRange[]>();

  constructor(
    readonly sheet: SheetData,
    readonly book: WorkbookLook,
    readonly edits: SheetEdits,
    private readonly calc?: SheetCalc,
  ) {
    this.look = sheet.look ?? plainLook();
    this.width = sheet.rows[0]?.length ?? 0;
    const { origin, layout } = this.look;
    let lastRow = origin.r + sheet.rows.length - 1;
    let lastCol = origin.c + this.width - 1;
    for (const m of layout.merges) {
      lastRow = Math.max(lastRow, m.e.r);
      lastCol = Math.max(lastCol, m.e.c);
    }
    for (const key of edits.keys()) {
      lastRow = Math.max(lastRow, Math.floor(key / MAX_COLUMNS));
      lastCol = Math.max(lastCol, key % MAX_COLUMNS);
    }
    this.rowCount = Math.min(MAX_ROWS, Math.max(lastRow + 1 + MORE_ROWS, 200));
    this.colCount = Math.min(MAX_COLUMNS, Math.max(lastCol + 1 + MORE_COLUMNS, 26));
    for (const m of layout.merges) {
      if ((m.e.r - m.s.r + 1) * (m.e.c - m.s.c + 1) <= 1) continue;
      // Merges are indexed by each row they cover, up to a bound that keeps a whole-column merge cheap.
      for (let r = m.s.r; r <= Math.min(m.e.r, m.s.r + 10_000); r++) {
        const list = this.mergeRows.get(r);
        if (list) list.push(m);
        else this.mergeRows.set(r, [m]);
      }
    }
  }

  get name(): string {
    return this.sheet.name;
  }

  /** One past the last row and column holding a value or an edit. */
  get extent(): { rows: number; cols: number } {
    const { origin } = this.look;
    let rows = origin.r + this.sheet.rows.length;
    let cols = origin.c + this.width;
    for (const key of this.edits.keys()) {
      rows = Math.max(rows, Math.floor(key / MAX_COLUMNS) + 1);
      cols = Math.max(cols, (key % MAX_COLUMNS) + 1);
    }
    return { rows, cols };
  }

  /** The value as shown: a formula's computed result where there is one, else the stored value. */
  valueAt(r: number, c: number): CellValue {
    const result = this.resultAt(r, c);
    if (result === undefined) return this.storedValueAt(r, c);
    return result instanceof CalcError ? null : result;
  }

  private resultAt(r: number, c: number): Scalar | undefined {
    // Most cells of most sheets: no formulas and no edits, nothing to compute.
    if (!this.calc || (this.edits.size === 0 && this.look.formulas.size === 0) || this.formulaAt(r, c) === undefined) return undefined;
    return this.calc.calc.resultAt(this.calc.index, r, c);
  }

  storedAt(r: number, c: number): Scalar {
    const error = this.storedErrorAt(r, c);
    if (error !== undefined) return new CalcError(error);
    // Rows hold the empty text where no cell stands: formulas read that as blank.
    const v = this.storedValueAt(r, c);
    return v === '' ? null : v;
  }

  formulaSourceAt(r: number, c: number): { text: string; cached: boolean } | undefined {
    const text = this.formulaAt(r, c);
    if (text === undefined) return undefined;
    const v = this.storedValueAt(r, c);
    return { text, cached: (v !== null && v !== '') || this.storedErrorAt(r, c) !== undefined };
  }

  editedAt(r: number, c: number): boolean {
    return this.edits.has(keyOf(r, c));
  }

  /** The stored value (with any edit over it). */
  storedValueAt(r: number, c: number): CellValue {
    const key = keyOf(r, c);
    const edited = this.edits.get(key);
    if (edited) return edited.value;
    const row = this.sheet.rows[r - this.look.origin.r];
    if (!row) return null;
    const v = row[c - this.look.origin.c];
    return v === undefined ? null : v;
  }

  lookAt(r: number, c: number): CellLook | undefined {
    const look = this.storedLookAt(r, c);
    const format = this.edits.size ? this.edits.get(keyOf(r, c))?.format : undefined;
    return format ? { ...look, format } : look;
  }

  private storedLookAt(r: number, c: number): CellLook | undefined {
    const styles = this.look.styles;
    if (!styles) return undefined;
    const rr = r - this.look.origin.r;
    const cc = c - this.look.origin.c;
    if (rr < 0 || cc < 0 || cc >= this.width || rr >= this.sheet.rows.length) return undefined;
    const id = styles[rr * this.width + cc]!;
    return id ? this.book.looks[id] : this.book.looks[0];
  }

  formulaAt(r: number, c: number): string | undefined {
    const key = keyOf(r, c);
    const edited = this.edits.size ? this.edits.get(key) : undefined;
    return edited ? edited.formula : this.look.formulas.get(key);
  }

  errorAt(r: number, c: number): string | undefined {
    const result = this.resultAt(r, c);
    if (result !== undefined) return result instanceof CalcError ? result.code : undefined;
    return this.storedErrorAt(r, c);
  }

  private storedErrorAt(r: number, c: number): string | undefined {
    const key = keyOf(r, c);
    return this.edits.has(key) ? undefined : this.look.errors.get(key);
  }

  /** The text the cell shows. */
  shownAt(r: number, c: number): string {
    return shownText(this.valueAt(r, c), this.lookAt(r, c), this.errorAt(r, c), this.book.date1904);
  }

  /** What an edit of the cell starts from, and what the formula bar shows: the formula, or the raw value. */
  rawAt(r: number, c: number): string {
    const formula = this.formulaAt(r, c);
    if (formula !== undefined) return `=${formula}`;
    const error = this.errorAt(r, c);
    if (error !== undefined) return error;
    const v = this.valueAt(r, c);
    if (v === null) return '';
    if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
    if (typeof v === 'number') return generalNumber(v);
    return v;
  }

  filled(r: number, c: number): boolean {
    const v = this.valueAt(r, c);
    return (v !== null && v !== '') || this.errorAt(r, c) !== undefined;
  }

  /** The merge whose area holds the position, if any. */
  mergeAt(r: number, c: number): CellRange | undefined {
    const list = this.mergeRows.get(r);
    if (!list) return undefined;
    for (const m of list) if (c >= m.s.c && c <= m.e.c) return m;
    return undefined;
  }

  /** Merges meeting the block of rows [r0, r1] and columns [c0, c1]. */
  mergesIn(r0: number, r1: number, c0: number, c1: number): CellRange[] {
    return this.look.layout.merges.filter((m) => m.s.r <= r1 && m.e.r >= r0 && m.s.c <= c1 && m.e.c >= c0 && (m.e.r > m.s.r || m.e.c > m.s.c));
  }
}

/** Every sheet of a workbook with its edits, formulas computed across the sheets. */
export function workbookAccesses(sheets: readonly SheetData[], book: WorkbookLook, edits: readonly SheetEdits[]): SheetAccess[] {
  const accesses: SheetAccess[] = [];
  const calc = new WorkbookCalc(accesses, edits.some((e) => e.size > 0), book.names);
  sheets.forEach((sheet, index) => accesses.push(new SheetAccess(sheet, book, edits[index] ?? new Map(), { calc, index })));
  return accesses;
}
