import { assembleSheets } from './assembleSheets';
import type { SheetData } from './cellValue';
import type { WorkbookLook } from './reading/sheetLook';
import { builtinFormat } from './reading/shownText';
import { readCellLooks } from './reading/stylesXml';
import type { WorkbookCells } from './workbookCells';
import { assertWorkbookUnpackSize } from './workbookLimits';
import { readFirstRows } from './xlsx/firstRows';
import type { WorkSlicer } from './workSlicer';

/** Reads the cells of an XLSX package from bytes it must neither change nor keep (it copies what it hands on); undefined when the codec is to read the file instead. */
export type CellReader = (bytes: Uint8Array) => Promise<WorkbookCells | undefined>;

/** A workbook as the view shows it: its sheets and the looks their cells refer to. */
export interface LoadedWorkbook {
  sheets: SheetData[];
  look: WorkbookLook;
  /** Only the first rows of the first sheet (the other sheets empty): the whole workbook is still being read. */
  partial?: boolean;
}

/**
 * The sheets to show for a file. XLSX packages are read by `readCells` (the workers) when it
 * takes them on; everything else, and every package it leaves, by the workbook codec. A sheet
 * without rows shows one empty cell. A large first sheet's first rows may go to `onFirstRows`
 * before (never after) the whole workbook. Rejects with the reader's error when the file cannot be read.
 */
export async function loadWorkbook(
  buffer: ArrayBuffer,
  readCells: CellReader,
  slicer: WorkSlicer,
  onFirstRows?: (first: LoadedWorkbook) => void,
): Promise<LoadedWorkbook> {
  const bytes = new Uint8Array(buffer);
  assertWorkbookUnpackSize(bytes);
  const zip = looksLikeZip(bytes);
  const reading = zip ? readCells(bytes) : undefined;
  let done = false;
  if (zip && onFirstRows) {
    // Read here, from the start of the sheet alone, while the workers read the whole package.
    readFirstRows(bytes)
      .then((cells) => cells && assembleSheets(cells, slicer).then((sheets) => ({ sheets, look: workbookLook(cells) })))
      .then((first) => first && !done && onFirstRows({ ...withCells(first), partial: true }))
      .catch(() => undefined);
  }
  const cells = await reading;
  const read = cells ? { sheets: await assembleSheets(cells, slicer), look: workbookLook(cells) } : await readWithCodec(buffer, slicer);
  done = true;
  return withCells(read);
}

function withCells(read: LoadedWorkbook): LoadedWorkbook {
  return { ...read, sheets: read.sheets.map((sheet) => (sheet.rows.length === 0 ? { ...sheet, rows: [['']] } : sheet)) };
}

/** The values alone, as the codec would give them (what the readers are compared on). */
export async function loadSheets(buffer: ArrayBuffer, readCells: CellReader, slicer: WorkSlicer): Promise<SheetData[]> {
  const { sheets } = await loadWorkbook(buffer, readCells, slicer);
  return sheets.map(({ name, rows }) => ({ name, rows }));
}

function workbookLook(cells: WorkbookCells): WorkbookLook {
  return {
    date1904: cells.date1904 ?? false,
    names: cells.names,
    looks: cells.styles ? readCellLooks(cells.styles, cells.theme, builtinFormat) : [],
  };
}

/** The codec reads in one step: "解析中…" is painted first. */
async function readWithCodec(buffer: ArrayBuffer, slicer: WorkSlicer): Promise<LoadedWorkbook> {
  const { readWorkbookWithLook } = await import('./readWorkbook');
  await slicer.beforeLongStep();
  return readWorkbookWithLook(new Uint8Array(buffer.slice(0)));
}

/** The codec's own test for a ZIP container. */
function looksLikeZip(bytes: Uint8Array): boolean {
  return bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2]! < 9 && bytes[3]! < 9;
}
