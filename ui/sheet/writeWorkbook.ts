import { utils, write } from '@e965/xlsx';
import type { CellValue, SheetData } from './cellValue';

/** Longest sheet name an XLSX workbook takes, in UTF-16 code units. */
export const MAX_SHEET_NAME_UNITS = 31;

/**
 * A sheet name cut to what XLSX allows. A cut that would split a surrogate pair drops its
 * leading half as well: a lone surrogate cannot be written as XML text.
 */
export function cutSheetName(name: string): string {
  if (name.length <= MAX_SHEET_NAME_UNITS) return name;
  const cut = name.slice(0, MAX_SHEET_NAME_UNITS);
  const last = cut.charCodeAt(cut.length - 1);
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut;
}

/**
 * All sheets as an XLSX package, each laid out from A1. Numbers, booleans and texts (the empty
 * text included) become cells of their kind; null entries leave no cell. Throws when the codec
 * refuses the workbook (no sheets, names equal after the cut, forbidden characters in a name).
 */
export function writeWorkbook(sheets: readonly SheetData[]): Uint8Array {
  const workbook = utils.book_new();
  const taken = new Set<string>();
  for (const sheet of sheets) {
    const name = cutSheetName(sheet.name);
    // Spreadsheet programs compare sheet names without regard to letter case; a package with
    // two such names does not open cleanly, so it is refused like an exact duplicate.
    const key = name.toUpperCase();
    if (taken.has(key)) throw new Error(`工作表名称重复：${name}`);
    taken.add(key);
    utils.book_append_sheet(workbook, utils.aoa_to_sheet(sheet.rows.map(writableRow)), name);
  }
  const written: ArrayBuffer = write(workbook, { type: 'array', bookType: 'xlsx', compression: false });
  return new Uint8Array(written);
}

/** XLSX has no value for infinities or NaN: such a number is written as its text. */
function writableRow(row: readonly CellValue[]): CellValue[] {
  return row.map((value) => (typeof value === 'number' && !Number.isFinite(value) ? String(value) : value));
}
