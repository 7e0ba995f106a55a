import type { CellAddress, CellRange } from '../cellRange';
import { MAX_COLUMNS, MAX_ROWS } from '../reading/sheetLook';
import { fromTsv } from './clipboard';
import type { SheetAccess } from './sheetAccess';

/** One typed text for one cell. */
export interface CellEntry {
  r: number;
  c: number;
  text: string;
}

/** Empty texts for every cell of the range that holds something (a value, a formula or an edit). */
export function clearedEntries(access: SheetAccess, range: CellRange): CellEntry[] {
  const entries: CellEntry[] = [];
  const { origin } = access.look;
  const lastRow = Math.min(range.e.r, origin.r + access.sheet.rows.length - 1);
  for (let r = range.s.r; r <= lastRow; r++) {
    for (let c = range.s.c; c <= Math.min(range.e.c, access.colCount - 1); c++) {
      if (access.filled(r, c) || access.formulaAt(r, c) !== undefined) entries.push({ r, c, text: '' });
    }
  }
  for (const key of access.edits.keys()) {
    const r = Math.floor(key / MAX_COLUMNS);
    const c = key % MAX_COLUMNS;
    if (r >= range.s.r && r <= range.e.r && c >= range.s.c && c <= range.e.c && r > lastRow) entries.push({ r, c, text: '' });
  }
  return entries;
}

/** The range's shown texts, row by row; undefined when it holds more than `most` cells. */
export function copiedBlock(access: SheetAccess, range: CellRange, most: number): string[][] | undefined {
  const lastRow = Math.min(range.e.r, access.rowCount - 1);
  const lastCol = Math.min(range.e.c, access.colCount - 1);
  if ((lastRow - range.s.r + 1) * (lastCol - range.s.c + 1) > most) return undefined;
  const block: string[][] = [];
  for (let r = range.s.r; r <= lastRow; r++) {
    const line: string[] = [];
    for (let c = range.s.c; c <= lastCol; c++) line.push(access.shownAt(r, c));
    block.push(line);
  }
  return block;
}

/** A tab-separated block pasted from `anchor`: the entries, and the corner the selection then reaches. */
export function pastedEntries(access: SheetAccess, anchor: CellAddress, text: string): { entries: CellEntry[]; focus: CellAddress } | undefined {
  const block = fromTsv(text);
  const entries: CellEntry[] = [];
  block.forEach((line, i) =>
    line.forEach((field, j) => {
      const r = anchor.r + i;
      const c = anchor.c + j;
      if (r < access.rowCount + 1_000_000 && r < MAX_ROWS && c < MAX_COLUMNS) entries.push({ r, c, text: field });
    }),
  );
  if (entries.length === 0) return undefined;
  const last = entries[entries.length - 1]!;
  return { entries, focus: { r: anchor.r + block.length - 1, c: Math.max(anchor.c, last.c) } };
}
