import { assembleSheets } from './assembleSheets';
import type { SheetData } from './cellValue';
import type { WorkbookCells } from './workbookCells';
import { assertWorkbookUnpackSize } from './workbookLimits';
import { copyInSlices, type WorkSlicer } from './workSlicer';

/** Reads the cells of an XLSX package from a copy it may keep; undefined when the codec is to read the file instead. */
export type CellReader = (bytes: Uint8Array) => Promise<WorkbookCells | undefined>;

/**
 * The sheets to show for a file. XLSX packages are read by `readCells` (the workers) when it
 * takes them on; everything else, and every package it leaves, by the workbook codec. A sheet
 * without rows shows one empty cell; a failure shows the single sheet holding its text.
 */
export async function loadSheets(buffer: ArrayBuffer, readCells: CellReader, slicer: WorkSlicer): Promise<SheetData[]> {
  try {
    const bytes = await copyInSlices(new Uint8Array(buffer), slicer);
    assertWorkbookUnpackSize(bytes);
    const cells = looksLikeZip(bytes) ? await readCells(bytes) : undefined;
    const sheets = cells ? await assembleSheets(cells, slicer) : await readWithCodec(buffer, slicer);
    return sheets.map((sheet) => (sheet.rows.length === 0 ? { name: sheet.name, rows: [['']] } : sheet));
  } catch (error) {
    return [{ name: 'Sheet1', rows: [[`解析失败：${error instanceof Error ? error.message : String(error)}`]] }];
  }
}

/** The codec reads in one step: "解析中…" is painted first. */
async function readWithCodec(buffer: ArrayBuffer, slicer: WorkSlicer): Promise<SheetData[]> {
  const { readWorkbook } = await import('./readWorkbook');
  await slicer.beforeLongStep();
  return readWorkbook(new Uint8Array(buffer.slice(0)));
}

/** The codec's own test for a ZIP container. */
function looksLikeZip(bytes: Uint8Array): boolean {
  return bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2]! < 9 && bytes[3]! < 9;
}
