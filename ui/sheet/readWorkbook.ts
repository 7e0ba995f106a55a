import { read, utils, type ParsingOptions, type WorkBook, type WorkSheet } from '@e965/xlsx';
import type { LoadedWorkbook } from './loadSheets';
import { columnPixels, pointsToPixels } from './reading/sheetLayoutXml';
import { keyOf, plainLayout, plainLook, type CellLook, type SheetLayout } from './reading/sheetLook';
import type { CellRange } from './cellRange';
import type { CellValue, SheetData } from './cellValue';
import { builtinFormat } from './reading/shownText';
import { positionBudget, shownRange } from './sheetExtent';
import { assertWorkbookUnpackSize } from './workbookLimits';

/**
 * Options that change nothing of the values the rows are made of: dense storage instead of one
 * object per address, and no formatted text, rich-text markup or formula text per cell (the rows
 * take stored values, never those). Together they save about a third of the time and much of the
 * memory of reading large sheets.
 */
const READ_OPTIONS = { dense: true, cellText: false, cellHTML: false, cellFormula: false } as const;
/** For the view: formulas, number formats and the layout options as well. */
const VIEW_OPTIONS = { dense: true, cellText: false, cellHTML: false, cellFormula: true, cellNF: true } as const;

/** Error codes by the codec's numbers. */
const ERRORS: Record<number, string> = { 0: '#NULL!', 7: '#DIV/0!', 15: '#VALUE!', 23: '#REF!', 29: '#NAME?', 36: '#NUM!', 42: '#N/A', 43: '#GETTING_DATA' };

const MS_PER_DAY = 86_400_000;
const SERIAL_EPOCH_UTC = Date.UTC(1899, 11, 30);

/**
 * Every sheet with its look: formulas, number formats (each distinct format one look), error
 * codes, column widths, row heights, hidden rows and columns, merges, frozen panes.
 */
export function readWorkbookWithLook(bytes: Uint8Array): LoadedWorkbook {
  assertWorkbookUnpackSize(bytes);
  // Column widths and row heights of binary workbooks come with the style option, which in a
  // package would also widen the used range over styled empty cells: packages go without it.
  const zip = bytes[0] === 0x50 && bytes[1] === 0x4b;
  const workbook = readRefusingLocked(bytes, zip ? VIEW_OPTIONS : { ...VIEW_OPTIONS, cellStyles: true });
  const looks: CellLook[] = [{}];
  const lookIds = new Map<string, number>();
  const sheetLooks = workbook.SheetNames.map((name) => {
    const ws = workbook.Sheets[name];
    const range = ws ? shownRange(ws['!ref'], cellBounds(ws)) : undefined;
    const look = plainLook(range ? { ...range.s } : undefined);
    if (!ws) return look;
    look.layout = layoutOf(ws);
    if (!range) return look;
    const width = range.e.c - range.s.c + 1;
    let styles: Uint16Array | undefined;
    ws['!data']?.forEach((row, r) => {
      if (r < range.s.r || r > range.e.r) return;
      row?.forEach((cell, c) => {
        if (!cell || c < range.s.c || c > range.e.c) return;
        if (cell.f) look.formulas.set(keyOf(r, c), cell.f);
        if (cell.t === 'e') look.errors.set(keyOf(r, c), ERRORS[cell.v as number] ?? '#N/A');
        const format = cell.z;
        // The codec's conversion to rows reads some formats into the values: they are taken off first.
        delete cell.z;
        // The codec spells built-in formats by its table: the short date (id 14) is shown as the package reader shows it.
        const z = format === 'm/d/yy' ? builtinFormat(14)! : typeof format === 'string' && format !== 'General' ? format : typeof format === 'number' ? (builtinFormat(format) ?? '') : '';
        if (!z) return;
        let id = lookIds.get(z);
        if (id === undefined) {
          id = looks.push({ format: z }) - 1;
          lookIds.set(z, id);
        }
        styles ??= new Uint16Array(width * (range.e.r - range.s.r + 1));
        styles[(r - range.s.r) * width + (c - range.s.c)] = Math.min(id, 0xffff);
      });
    });
    look.styles = styles;
    return look;
  });
  const sheets = valuesOf(workbook).map((sheet, k) => ({ ...sheet, look: sheetLooks[k] }));
  const names = (workbook.Workbook?.Names ?? []).filter((n) => n.Name && n.Ref).map((n) => ({ name: n.Name, formula: n.Ref, ...(n.Sheet === undefined ? {} : { sheet: n.Sheet }) }));
  return { sheets, look: { date1904: Boolean(workbook.Workbook?.WBProps?.date1904), looks, names } };
}

function layoutOf(ws: WorkSheet): SheetLayout {
  const layout = plainLayout();
  ws['!cols']?.forEach((col, c) => {
    if (!col) return;
    const px = col.hidden ? 0 : col.wpx !== undefined ? Math.round(col.wpx) : col.width !== undefined ? columnPixels(col.width) : undefined;
    if (px !== undefined && px !== layout.defaultWidth) layout.widths.set(c, px);
  });
  ws['!rows']?.forEach((row, r) => {
    if (!row) return;
    const px = row.hidden ? 0 : row.hpx !== undefined ? Math.round(row.hpx) : row.hpt !== undefined ? pointsToPixels(row.hpt) : undefined;
    if (px !== undefined && px !== layout.defaultHeight) layout.heights.set(r, px);
  });
  layout.merges = (ws['!merges'] ?? []).map((m) => ({ s: { ...m.s }, e: { ...m.e } }));
  return layout;
}

/** Reads every sheet of a workbook, in workbook order; throws with the codec's message when it refuses the bytes. */
export function readWorkbook(bytes: Uint8Array): SheetData[] {
  // The codec unpacks a package whole: one that says it unpacks into more than it can hold is refused first.
  assertWorkbookUnpackSize(bytes);
  return valuesOf(readRefusingLocked(bytes, READ_OPTIONS));
}

function valuesOf(workbook: WorkBook): SheetData[] {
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
function readRefusingLocked(bytes: Uint8Array, options: ParsingOptions) {
  try {
    // The codec writes into the options it is given: each read gets its own copy.
    return read(bytes, { ...options });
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
    const cells = Array.from(row, cellValueOf);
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
