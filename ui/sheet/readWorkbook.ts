import { read, utils, type Range, type WorkSheet } from '@e965/xlsx';
import type { CellValue, SheetData } from './cellValue';
// The package-size check is shared with the Word view's reader.
import { declaredUnpackedSize, UNPACKED_LIMIT } from '../frame/packageSize';
import { DECLARED_RANGE_TRUSTED_POSITIONS, MAX_WORKBOOK_POSITIONS } from './workbookLimits';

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
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
  const unpacked = declaredUnpackedSize(
    (whole ? bytes.buffer : bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)) as ArrayBuffer,
  );
  if (unpacked !== undefined && unpacked > UNPACKED_LIMIT) throw new Error('工作簿解压后超过 512 MB，已停止读取');
  // The codec writes into the options it is given: each read gets its own copy.
  const workbook = read(bytes, { ...READ_OPTIONS });
  let budget = MAX_WORKBOOK_POSITIONS;
  return workbook.SheetNames.map((name) => {
    const sheet = workbook.Sheets[name];
    const range = sheet ? shownRange(sheet) : undefined;
    if (!sheet || !range) return { name, rows: [] };
    const positions = areaOf(range);
    if (positions > budget) {
      throw new Error(`工作表「${name}」过大（${range.e.r - range.s.r + 1} 行 × ${range.e.c - range.s.c + 1} 列）`);
    }
    budget -= positions;
    return { name, rows: rowsOf(sheet, range) };
  });
}

/** The sheets to show for a file: its workbook, or the single sheet holding the failure text. */
export function sheetsForFile(buffer: ArrayBuffer): SheetData[] {
  try {
    return readWorkbook(new Uint8Array(buffer.slice(0))).map((sheet) =>
      sheet.rows.length === 0 ? { name: sheet.name, rows: [['']] } : sheet,
    );
  } catch (error) {
    return [{ name: 'Sheet1', rows: [[`解析失败：${messageOf(error)}`]] }];
  }
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function areaOf(range: Range): number {
  return (range.e.r - range.s.r + 1) * (range.e.c - range.s.c + 1);
}

/** The declared range, or — when it claims far more than the file holds — its part that holds cells. */
function shownRange(sheet: WorkSheet): Range | undefined {
  const ref = sheet['!ref'];
  if (!ref) return undefined;
  const declared = utils.decode_range(ref);
  const held = cellBounds(sheet);
  // A declaration the codec could not decode (negative indices) says nothing: the cells decide.
  if (![declared.s.r, declared.s.c, declared.e.r, declared.e.c].every((i) => Number.isInteger(i) && i >= 0)) return held;
  if (declared.e.r < declared.s.r || declared.e.c < declared.s.c) return undefined;
  if (areaOf(declared) <= DECLARED_RANGE_TRUSTED_POSITIONS) return declared;
  if (!held) return undefined;
  const s = { r: Math.max(declared.s.r, held.s.r), c: Math.max(declared.s.c, held.s.c) };
  const e = { r: Math.min(declared.e.r, held.e.r), c: Math.min(declared.e.c, held.e.c) };
  return e.r < s.r || e.c < s.c ? undefined : { s, e };
}

/** Bounds of the cells a dense sheet actually stores (holes of its arrays are skipped). */
function cellBounds(sheet: WorkSheet): Range | undefined {
  const data = sheet['!data'];
  if (!data) return undefined;
  let bounds: Range | undefined;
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
function rowsOf(sheet: WorkSheet, range: Range): CellValue[][] {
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
