import { OoxmlPackage } from '../../ooxml';
import type { CellRange } from '../cellRange';
import type { SheetAccess } from '../view/sheetAccess';
import { workbookSheets } from '../writing/editWorkbookXml';
import { buildSheetPrint } from './sheetPrint';
import { sheetPrintSetup, type SheetPrintSetup } from './printSettings';
import { definedNames } from '../reading/definedNames';
import { printTagsOf } from '../reading/sheetLayoutXml';
import type { CellArea, SheetPrintInput } from './paginate';

/** The sheet's own print settings in an .xlsx package; undefined for other files or a package that will not tell. */
export async function printSetupOfPackage(bytes: Uint8Array, sheetIndex: number): Promise<SheetPrintSetup | undefined> {
  if (bytes[0] !== 0x50 || bytes[1] !== 0x4b) return undefined;
  try {
    const pkg = await OoxmlPackage.open(bytes);
    const workbookPath = (await pkg.mainDocumentPath()) ?? 'xl/workbook.xml';
    const workbookXml = await pkg.text(workbookPath);
    const sheet = workbookSheets(workbookXml)[sheetIndex];
    const path = sheet && (await pkg.relatedPath(workbookPath, sheet.rid));
    if (!path || !pkg.has(path)) return undefined;
    // Only the parts before and after the cells matter.
    const xml = await pkg.text(path);
    const open = xml.search(/<(?:\w+:)?sheetData[\s>/]/);
    const close = xml.search(/<\/(?:\w+:)?sheetData>/);
    const tags = open >= 0 && close > open ? printTagsOf(xml.slice(0, open), xml.slice(close)) : printTagsOf(xml, '');
    return sheetPrintSetup(tags, definedNames(workbookXml), sheetIndex);
  } catch {
    return undefined;
  }
}

/** The setup as the sheet was read (its page-setup tags kept then), else from the package. */
async function printSetupOf(access: SheetAccess, fileBytes: Uint8Array, sheetIndex: number): Promise<SheetPrintSetup | undefined> {
  const tags = access.look.layout.printTags;
  if (tags !== undefined) return sheetPrintSetup(tags, access.book.names ?? [], sheetIndex);
  return printSetupOfPackage(fileBytes, sheetIndex);
}

/**
 * What one sheet prints: the selected range when more than one cell is selected, else the file's
 * print area, else the used range; header rows repeated (the print titles, else the frozen rows);
 * column widths and row heights as the grid draws them (hidden ones print nothing).
 */
export function sheetPrintInput(access: SheetAccess, setup: SheetPrintSetup | undefined, selected: CellRange | undefined): SheetPrintInput {
  const { rows: usedRows, cols: usedCols } = access.extent;
  const { origin, layout } = access.look;
  const headerRows = setup?.headerRows ?? layout.frozen.r;
  const single = !selected || (selected.s.r === selected.e.r && selected.s.c === selected.e.c);
  const area: CellArea = !single
    ? { r0: selected.s.r, c0: selected.s.c, r1: Math.min(selected.e.r, usedRows - 1), c1: Math.min(selected.e.c, usedCols - 1) }
    : (setup?.settings.printArea ?? { r0: origin.r, c0: origin.c, r1: usedRows - 1, c1: usedCols - 1 });
  const rowCount = Math.max(area.r1 + 1, headerRows, 0);
  const colCount = Math.max(area.c1 + 1, 0);
  const rowHeights = new Array<number>(rowCount);
  for (let r = 0; r < rowCount; r++) rowHeights[r] = layout.heights.get(r) ?? layout.defaultHeight;
  const columnWidths = new Array<number>(colCount);
  for (let c = 0; c < colCount; c++) columnWidths[c] = layout.widths.get(c) ?? layout.defaultWidth;
  return {
    rowHeights,
    columnWidths,
    headerRows,
    settings: { orientation: 'portrait', fitToWidth: false, ...setup?.settings, printArea: area },
  };
}

/** The print view of one sheet of the view, built a part at a time. */
export async function printSheet(
  access: SheetAccess,
  fileBytes: Uint8Array,
  sheetIndex: number,
  selected: CellRange | undefined,
  progress: (done: number, total: number) => void,
  signal: AbortSignal,
): Promise<HTMLElement> {
  const setup = await printSetupOf(access, fileBytes, sheetIndex);
  const input = sheetPrintInput(access, setup, selected);
  await new Promise<void>((resolve) => setTimeout(resolve, 0));
  return buildSheetPrint((r, c) => (input.rowHeights[r]! > 0 && input.columnWidths[c]! > 0 ? access.shownAt(r, c) : ''), input, progress, signal);
}
