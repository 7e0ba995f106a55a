import type { CellValue, SheetData } from './cellValue';
import { positionBudget, shownRange } from './sheetExtent';
import {
  CELL_BLANK,
  CELL_FALSE,
  CELL_NULL,
  CELL_NUMBER,
  CELL_SHARED,
  CELL_TEXT,
  CELL_TRUE,
  type SheetCells,
  type TextTable,
  type WorkbookCells,
} from './workbookCells';
import type { WorkSlicer } from './workSlicer';
import type { CellRange } from './cellRange';
import { ERROR_CODES, keyOf, plainLook, type SheetLook } from './reading/sheetLook';
import { shiftFormula } from './reading/shiftFormula';

/** Rows or cells handled between two looks at the clock. */
const STRIDE = 2048;

/**
 * The sheets of a workbook read into cells: each sheet's shown range as rows of values, the
 * empty text where no cell stands. Works in slices so the page keeps answering input.
 */
export async function assembleSheets(cells: WorkbookCells, slicer: WorkSlicer): Promise<SheetData[]> {
  const take = positionBudget();
  const texts: Texts = { sheet: textReader([cells.texts]), shared: textReader(cells.shared.tables, cells.sharedCut) };
  const sheets: SheetData[] = [];
  for (const sheet of cells.sheets) {
    const range = shownRange(sheet.ref, sheet.held);
    if (!range) {
      sheets.push({ name: sheet.name, rows: [], look: { ...plainLook(), layout: sheet.layout } });
      continue;
    }
    take(sheet.name, range);
    sheets.push({ name: sheet.name, rows: await rowsOf(sheet, range, texts, slicer), look: await lookOf(sheet, range, slicer) });
  }
  return sheets;
}

/** Styles per position, formulas (shared ones as each cell reads them), error codes and layout. */
async function lookOf(sheet: SheetCells, range: CellRange, slicer: WorkSlicer): Promise<SheetLook> {
  const width = range.e.c - range.s.c + 1;
  const height = range.e.r - range.s.r + 1;
  const look: SheetLook = { origin: { ...range.s }, formulas: new Map(), errors: new Map(), layout: sheet.layout };
  const { rows: at, cols, kinds, values, styles, count } = sheet;
  const place = (r: number, c: number) => {
    const rr = r - range.s.r;
    const cc = c - range.s.c;
    return rr < 0 || rr >= height || cc < 0 || cc >= width ? -1 : rr * width + cc;
  };
  let grid: Uint16Array | undefined;
  for (let k = 0; k < count; k++) {
    if (k % STRIDE === 0) await slicer.breathe();
    const kind = kinds[k]!;
    if ((kind === CELL_NULL || kind === CELL_BLANK) && values[k]! > 0) look.errors.set(keyOf(at[k]!, cols[k]!), ERROR_CODES[values[k]! - 1]!);
    const style = styles[k]!;
    if (!style) continue;
    const p = place(at[k]!, cols[k]!);
    if (p < 0) continue;
    grid ??= new Uint16Array(width * height);
    grid[p] = style;
  }
  const blanks = sheet.styledBlanks;
  for (let k = 0; k < blanks.rows.length; k++) {
    const p = place(blanks.rows[k]!, blanks.cols[k]!);
    if (p < 0) continue;
    grid ??= new Uint16Array(width * height);
    grid[p] = blanks.styles[k]!;
  }
  look.styles = grid;
  const f = sheet.formulas;
  const masters = new Map<number, { r: number; c: number; text: string }>();
  for (let k = 0; k < f.rows.length; k++) {
    if (f.shared[k]! >= 0 && f.texts[k]) masters.set(f.shared[k]!, { r: f.rows[k]!, c: f.cols[k]!, text: f.texts[k]! });
  }
  for (let k = 0; k < f.rows.length; k++) {
    const r = f.rows[k]!;
    const c = f.cols[k]!;
    let text = f.texts[k]!;
    const master = f.shared[k]! >= 0 && !text ? masters.get(f.shared[k]!) : undefined;
    if (master) text = shiftFormula(master.text, r - master.r, c - master.c);
    if (text) look.formulas.set(keyOf(r, c), text);
  }
  return look;
}

async function rowsOf(
  sheet: SheetCells,
  range: { s: { r: number; c: number }; e: { r: number; c: number } },
  texts: Texts,
  slicer: WorkSlicer,
): Promise<CellValue[][]> {
  const width = range.e.c - range.s.c + 1;
  const height = range.e.r - range.s.r + 1;
  const rows: CellValue[][] = new Array(height);
  for (let r = 0; r < height; r++) {
    rows[r] = new Array<CellValue>(width).fill('');
    if (r % STRIDE === 0) await slicer.breathe();
  }
  const { rows: at, cols, kinds, values, count } = sheet;
  for (let k = 0; k < count; k++) {
    if (k % STRIDE === 0) await slicer.breathe();
    const r = at[k]! - range.s.r;
    const c = cols[k]! - range.s.c;
    if (r < 0 || r >= height || c < 0 || c >= width) continue;
    rows[r]![c] = valueOf(kinds[k]!, values[k]!, texts);
  }
  return rows;
}

interface Texts {
  sheet: (id: number) => string;
  shared: (id: number) => string;
}

function valueOf(kind: number, value: number, texts: Texts): CellValue {
  switch (kind) {
    case CELL_NUMBER:
      return value;
    case CELL_SHARED:
      return texts.shared(value);
    case CELL_TEXT:
      return texts.sheet(value);
    case CELL_TRUE:
      return true;
    case CELL_FALSE:
      return false;
    case CELL_NULL:
      return null;
    case CELL_BLANK:
    default:
      return '';
  }
}

/** Texts by number through the tables in order, each cut from its source once (or already cut). */
function textReader(tables: readonly TextTable[], cut?: string[]): (id: number) => string {
  if (cut) return (id) => cut[id]!;
  const made: (string | undefined)[] = [];
  return (id) => {
    let local = id;
    let k = 0;
    while (local >= tables[k]!.count) local -= tables[k++]!.count;
    const table = tables[k]!;
    return (made[id] ??= table.sources[table.source[local]!]!.slice(table.start[local], table.end[local]));
  };
}
