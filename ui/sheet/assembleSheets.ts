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
      sheets.push({ name: sheet.name, rows: [] });
      continue;
    }
    take(sheet.name, range);
    sheets.push({ name: sheet.name, rows: await rowsOf(sheet, range, texts, slicer) });
  }
  return sheets;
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
