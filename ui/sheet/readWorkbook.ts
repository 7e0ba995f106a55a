import { read, utils, type WorkSheet } from '@e965/xlsx';
import type { CellRange } from './cellRange';
import type { CellValue, SheetData } from './cellValue';
import { positionBudget, shownRange } from './sheetExtent';
import { assertWorkbookUnpackSize } from './workbookLimits';

/**
 * Options that change nothing of the values the rows are made of: dense storage instead of one
 * object per address, and no formatted text, rich-text markup or formula text per cell (the rows
 * take stored values, never those). Together they save about a third of the time and much of the
 * memory of reading large sheets.
 */
const READ_OPTIONS = { dense: true, cellText: false, cellHTML: false, cellFormula: false } as const;

const MS_PER_DAY = 86_400_000;
const SERIAL_EPOCH_UTC = Date.UTC(1899, 11, 30);

/** Reads every sheet of a workbook, in workbook order; throws with the codec's message when it refuses the bytes. */
export function readWorkbook(bytes: Uint8Array): SheetData[] {
  // The codec unpacks a package whole: one that says it unpacks into more than it can hold is refused first.
  assertWorkbookUnpackSize(bytes);
  // The codec writes into the options it is given: each read gets its own copy.
  const workbook = readRefusingLocked(bytes);
  const take = positionBudget();
  return workbook.SheetNames.map((name) => {
    const sheet = workbook.Sheets[name];
    const range = sheet ? shownRange(sheet['!ref'], cellBounds(sheet)) : undefined;
    if (!sheet || !range) return { name, rows: [] };
    take(name, range);
    return { name, rows: rowsOf(sheet, range) };
  });
}

/** The codec's read; its refusal of an encrypted workbook is told in the words the other views use. */
function readRefusingLocked(bytes: Uint8Array) {
  try {
    return read(bytes, { ...READ_OPTIONS });
  } catch (error) {
    if (error instanceof Error && error.message.startsWith('File is password-protected')) throw new Error('文件受密码保护，无法打开');
    throw error;
  }
}

/** Bounds of the cells a dense sheet actually stores (holes of its arrays are skipped). */
function cellBounds(sheet: WorkSheet): CellRange | undefined {
  const data = sheet['!data'];
  if (!data) return undefined;
  let bounds: CellRange | undefined;
  data.forEach((row, r) => {
    row?.forEach((cell, c) => {
      if (!cell || cell.t === undefined) return;
      if (!bounds) bounds = { s: { r, c }, e: { r, c } };
      else {
        bounds.s.r = Math.min(bounds.s.r, r);
        bounds.s.c = Math.min(bounds.s.c, c);
        bounds.e.r = Math.max(bounds.e.r, r);
        bounds.e.c = Math.max(bounds.e.c, c);
      }
    });
  });
  return bounds;
}

/** Rows of the range: stored values (not formatted text), the empty text where no cell stands. */
function rowsOf(sheet: WorkSheet, range: CellRange): CellValue[][] {
  const width = range.e.c - range.s.c + 1;
  const raw = utils.sheet_to_json<unknown[]>(sheet, { header: 1, defval: '', blankrows: true, range });
  return raw.map((row) => {
    const cells = row.map(cellValueOf);
    // Dense storage leaves a row without cells as an empty list; pad it to the range's width.
    while (cells.length < width) cells.push('');
    return cells;
  });
}

function cellValueOf(value: unknown): CellValue {
  if (value === null || typeof value === 'number' || typeof value === 'string' || typeof value === 'boolean') {
    return value;
  }
  // Formats that carry true dates (OpenDocument) hand back a Date in local time: keep its serial number.
  if (value instanceof Date) return serialOf(value);
  return value === undefined ? '' : String(value);
}

function serialOf(date: Date): number {
  const local = Date.UTC(
    date.getFullYear(), date.getMonth(), date.getDate(),
    date.getHours(), date.getMinutes(), date.getSeconds(), date.getMilliseconds(),
  );
  return (local - SERIAL_EPOCH_UTC) / MS_PER_DAY;
}
