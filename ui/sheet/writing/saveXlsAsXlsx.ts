import { read, utils, write, type CellObject, type WorkSheet } from '@e965/xlsx';
import type { CellEdit } from './editSheetXml';

/**
 * A workbook the codec has no writer for (.xls), saved as an XLSX package through the codec with
 * what it carries: formulas, number formats, merges, column widths, row heights, cell positions,
 * sheet order and names. Edited cells take their new values and lose their formulas.
 */
export function saveXlsAsXlsx(original: Uint8Array, edits: readonly (readonly CellEdit[])[]): Uint8Array {
  const workbook = read(original, { cellFormula: true, cellNF: true, cellStyles: true, cellDates: false });
  workbook.SheetNames.forEach((name, k) => {
    const sheet = workbook.Sheets[name];
    const sheetEdits = edits[k];
    if (!sheet || !sheetEdits) return;
    for (const edit of sheetEdits) applyEdit(sheet, edit);
  });
  // XLSX names hold at most 31 units: longer .xls names are cut (two equal after the cut are refused).
  const taken = new Set<string>();
  workbook.SheetNames = workbook.SheetNames.map((name) => {
    const cut = cutSheetName(name);
    if (taken.has(cut.toUpperCase())) throw new Error(`工作表名称重复：${cut}`);
    taken.add(cut.toUpperCase());
    if (cut !== name) {
      workbook.Sheets[cut] = workbook.Sheets[name]!;
      delete workbook.Sheets[name];
    }
    return cut;
  });
  const written: ArrayBuffer = write(workbook, { type: 'array', bookType: 'xlsx', cellStyles: true, compression: true });
  return new Uint8Array(written);
}

function applyEdit(sheet: WorkSheet, { r, c, value, formula, format }: CellEdit): void {
  const ref = utils.encode_cell({ r, c });
  const old = sheet[ref] as CellObject | undefined;
  if ((value === null || value === '') && formula === undefined) {
    if (old) {
      // A cleared cell keeps its number format; it holds nothing else.
      sheet[ref] = { t: 'z', z: old.z } as CellObject;
    }
    return;
  }
  const cell: CellObject =
    typeof value === 'number' ? { t: 'n', v: value } : typeof value === 'boolean' ? { t: 'b', v: value } : typeof value === 'string' ? { t: 's', v: value } : { t: 'z' };
  if (formula !== undefined) cell.f = formula;
  if (format !== undefined) cell.z = format;
  else if (old?.z !== undefined) cell.z = old.z;
  sheet[ref] = cell;
  const range = utils.decode_range(sheet['!ref'] ?? ref);
  range.s.r = Math.min(range.s.r, r);
  range.s.c = Math.min(range.s.c, c);
  range.e.r = Math.max(range.e.r, r);
  range.e.c = Math.max(range.e.c, c);
  sheet['!ref'] = utils.encode_range(range);
}

/** "报表.xls" → "报表.xlsx". */
export function xlsxName(name: string): string {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.xlsx`;
}

/** Longest sheet name an XLSX workbook takes, in UTF-16 code units. */
const MAX_SHEET_NAME_UNITS = 31;

/** A sheet name cut to what XLSX allows, never between the halves of a surrogate pair. */
export function cutSheetName(name: string): string {
  if (name.length <= MAX_SHEET_NAME_UNITS) return name;
  const cut = name.slice(0, MAX_SHEET_NAME_UNITS);
  const last = cut.charCodeAt(cut.length - 1);
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut;
}
