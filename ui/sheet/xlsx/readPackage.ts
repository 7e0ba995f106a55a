import { sharedStringsHold, type SharedTexts, type SheetsRead, type WorkbookCells } from '../workbookCells';
import { packageLayout } from './packageLayout';
import { readSharedStrings } from './sharedStrings';
import { readSheetCells } from './sheetCells';
import { TextTableBuilder } from './textTable';
import { unusual } from './unusual';
import { ZipPackage } from './zipPackage';

/*
 * Reading an XLSX package so as to give exactly the values the workbook codec would give. The
 * shared strings and the sheets are read apart (by two workers, at the same time) and joined.
 * Each step throws UnusualWorkbook for a package outside the common shape or a damaged one:
 * the codec then reads the file (and says what it says of it).
 */

/** The shared-string table; empty when the package has none. */
export async function readSharedStringPart(bytes: Uint8Array): Promise<SharedTexts> {
  const pkg = new ZipPackage(bytes);
  const layout = await packageLayout(pkg);
  if (!layout.sharedStrings) return { table: new TextTableBuilder().finish(), count: 0, usable: true };
  return readSharedStrings(await pkg.unpack(layout.sharedStrings));
}

/** Every sheet's cells, in workbook order. */
export async function readSheetParts(bytes: Uint8Array): Promise<SheetsRead> {
  const pkg = new ZipPackage(bytes);
  const layout = await packageLayout(pkg);
  const texts = new TextTableBuilder();
  const sheets = [];
  for (const part of layout.sheets) sheets.push(readSheetCells(part.name, await pkg.unpack(part.path), { texts }));
  return { sheets, texts: texts.finish() };
}

/** The two reads together; unusual when a cell names a shared string the table does not give as the codec would. */
export function joinParts(shared: SharedTexts, read: SheetsRead): WorkbookCells {
  if (!sharedStringsHold(shared, read)) unusual('a shared string the table does not hold');
  return { ...read, shared };
}

/** Both reads in this thread. */
export async function readPackageCells(bytes: Uint8Array): Promise<WorkbookCells> {
  return joinParts(await readSharedStringPart(bytes), await readSheetParts(bytes));
}
