import { areaOf, decodeRange, type CellRange } from './cellRange';
import { DECLARED_RANGE_TRUSTED_COLUMNS, DECLARED_RANGE_TRUSTED_POSITIONS, MAX_WORKBOOK_POSITIONS } from './workbookLimits';

/**
 * The part of a sheet the grid shows: its declared range, or — when that claims far more than
 * the file holds — its part that holds cells (`held`, the bounds of the stored cells).
 */
export function shownRange(declared: string | undefined, held: CellRange | undefined): CellRange | undefined {
  if (!declared) return undefined;
  const range = decodeRange(declared);
  // A declaration that cannot be decoded (negative indices) says nothing: the cells decide.
  if (![range.s.r, range.s.c, range.e.r, range.e.c].every((i) => Number.isInteger(i) && i >= 0)) return held;
  if (range.e.r < range.s.r || range.e.c < range.s.c) return undefined;
  const columns = range.e.c - range.s.c + 1;
  if (areaOf(range) <= DECLARED_RANGE_TRUSTED_POSITIONS && columns <= DECLARED_RANGE_TRUSTED_COLUMNS) return range;
  if (!held) return undefined;
  const s = { r: Math.max(range.s.r, held.s.r), c: Math.max(range.s.c, held.s.c) };
  const e = { r: Math.min(range.e.r, held.e.r), c: Math.min(range.e.c, held.e.c) };
  return e.r < s.r || e.c < s.c ? undefined : { s, e };
}

/** The positions one workbook may still spread over the grid; taking more than are left refuses the workbook. */
export function positionBudget(): (sheetName: string, range: CellRange) => void {
  let left = MAX_WORKBOOK_POSITIONS;
  return (sheetName, range) => {
    const positions = areaOf(range);
    if (positions > left) {
      throw new Error(`工作表「${sheetName}」过大（${range.e.r - range.s.r + 1} 行 × ${range.e.c - range.s.c + 1} 列）`);
    }
    left -= positions;
  };
}
