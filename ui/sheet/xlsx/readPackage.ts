import { decodeCell, type CellAddress } from '../cellRange';
import { sharedStringsHold, type SharedTexts, type SheetsRead, type WorkbookCells } from '../workbookCells';
import { packageLayout, type PackageLayout } from './packageLayout';
import { itemStretches, readItems, readSharedStrings, type ItemsRead } from './sharedStrings';
import { readSheetCells } from './sheetCells';
import { TextTableBuilder } from './textTable';
import { unusual } from './unusual';
import { definedNames } from '../reading/definedNames';
import { ZipPackage } from './zipPackage';

/*
 * Reading an XLSX package so as to give exactly the values the workbook codec would give. The
 * shared strings and the sheets are read apart (by two workers, at the same time) and joined.
 * Each step throws UnusualWorkbook for a package outside the common shape or a damaged one:
 * the codec then reads the file (and says what it says of it).
 */

/** The shared-string table; empty when the package has none. */
async function readSharedStringPart(bytes: Uint8Array): Promise<SharedTexts> {
  const pkg = new ZipPackage(bytes);
  const layout = await packageLayout(pkg);
  if (!layout.sharedStrings) return { tables: [], count: 0, usable: true };
  return readSharedStrings(await pkg.unpack(layout.sharedStrings));
}

/**
 * The shared strings, read by the worker that does not read the sheets. When they outweigh the
 * sheets, `handOver` gets the bytes of the table's last stretch (to be read by the other worker,
 * with `readItems(tail, 0)`, once it is done with the sheets) before this reads the rest, so that
 * both finish at about the same time. Undefined when the package has no table.
 */
export async function readSharedStringHalf(bytes: Uint8Array, handOver: (tail: Uint8Array) => void): Promise<ItemsRead | undefined> {
  const pkg = new ZipPackage(bytes);
  const layout = await packageLayout(pkg);
  if (!layout.sharedStrings) return undefined;
  const part = await pkg.unpack(layout.sharedStrings);
  // Measured in Chromium: reading costs about the same per byte of either part, and this worker
  // has also unpacked its part, which costs about 0.3 of reading it.
  const sheetBytes = layout.sheets.reduce((sum, sheet) => sum + pkg.sizeOf(sheet.path), 0);
  const { start, split } = itemStretches(part, (1.3 * part.length - sheetBytes) / 2);
  if (start < 0) return undefined;
  if (split < 0) return readItems(part, start);
  handOver(part.slice(split));
  return readItems(part, start, split);
}

/** Every sheet's cells, in workbook order. */
export async function readSheetParts(bytes: Uint8Array): Promise<SheetsRead> {
  const pkg = new ZipPackage(bytes);
  const layout = await packageLayout(pkg);
  const texts = new TextTableBuilder();
  const sheets = [];
  const decoder = new TextDecoder();
  for (const part of layout.sheets) {
    const notes: CellAddress[] = [];
    for (const path of part.notes) notes.push(...notePositions(decoder.decode(await pkg.unpack(path))));
    sheets.push(readSheetCells(part.name, await pkg.unpack(part.path), { texts, notes }));
  }
  return { sheets, texts: texts.finish(), ...(await workbookWide(pkg, layout)) };
}

/** What the whole workbook shares: styles, theme, the 1904 date system, defined names. */
export async function workbookWide(pkg: ZipPackage, layout: PackageLayout): Promise<Omit<SheetsRead, 'sheets' | 'texts'>> {
  const decoder = new TextDecoder();
  const styles = layout.styles ? decoder.decode(await pkg.unpack(layout.styles)) : undefined;
  const theme = pkg.has('xl/theme/theme1.xml') ? decoder.decode(await pkg.unpack('xl/theme/theme1.xml')) : undefined;
  const workbookXml = decoder.decode(await pkg.unpack(layout.workbook));
  const workbookPr = /<(?:\w+:)?workbookPr\b[^>]*>/.exec(workbookXml)?.[0] ?? '';
  return { styles, theme, date1904: /date1904="(1|true)"/.test(workbookPr), names: definedNames(workbookXml) };
}

/** Where a notes part puts its notes (plain and threaded notes both name their cell in `ref`). */
function notePositions(xml: string): CellAddress[] {
  const out: CellAddress[] = [];
  for (const match of xml.matchAll(/<(?:\w+:)?(?:comment|threadedComment)\b[^>]*?\sref="([A-Za-z]+[0-9]+)"/g)) {
    const at = decodeCell(match[1]!.toUpperCase());
    if (at.r >= 0 && at.c >= 0) out.push(at);
  }
  return out;
}

/** The two reads together; unusual when a cell names a shared string the table does not give as the codec would. */
function joinParts(shared: SharedTexts, read: SheetsRead): WorkbookCells {
  if (!sharedStringsHold(shared, read)) unusual('a shared string the table does not hold');
  return { ...read, shared };
}

/** Both reads in this thread. */
export async function readPackageCells(bytes: Uint8Array): Promise<WorkbookCells> {
  return joinParts(await readSharedStringPart(bytes), await readSheetParts(bytes));
}
