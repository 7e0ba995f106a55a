import { decodeDeclaredRange, encodeRange } from '../cellRange';
import type { WorkbookCells } from '../workbookCells';
import { packageLayout } from './packageLayout';
import { workbookWide } from './readPackage';
import { itemStretches, readItems } from './sharedStrings';
import { readSheetCells } from './sheetCells';
import { TextTableBuilder } from './textTable';
import { ZipPackage } from './zipPackage';

/** A first sheet that unpacks to less than this is read whole about as soon as its first rows. */
const FIRST_ROWS_FROM_BYTES = 4 << 20;
/** Of the first sheet's part, this much is read for its first rows: some screens of rows (each step of reading them runs on the page's thread). */
const FIRST_ROWS_BYTES = 64 << 10;
/** Parts read whole for the first rows (workbook, styles, relationships) are at most this large. */
const MOST_PART_BYTES = 2 << 20;
/** The shared strings those rows use are looked for in at most this much of the table's start (read in one step). */
const MOST_STRING_BYTES = 1 << 20;

const EMPTY_SHEET = new TextEncoder().encode('<worksheet><sheetData/></worksheet>');
const DATA_END = new TextEncoder().encode('</sheetData></worksheet>');

/**
 * The first rows of a large first sheet, read from the start of its part alone (`bytes` are only
 * read), so that a screen can be shown long before the whole package is read; the other sheets come empty, and whatever
 * the sheet states after its cells (merges, links) is left for the whole read. Undefined when the
 * first sheet is small, or its first rows need shared strings from deep in the table (or ones
 * the codec reads in a way of its own); throws UnusualWorkbook for what the whole read would refuse.
 */
export async function readFirstRows(bytes: Uint8Array): Promise<WorkbookCells | undefined> {
  // On the page's thread: every part read whole here must be small.
  const pkg = new ZipPackage(bytes, MOST_PART_BYTES);
  const layout = await packageLayout(pkg);
  const first = layout.sheets[0];
  if (!first || pkg.sizeOf(first.path) < FIRST_ROWS_FROM_BYTES) return undefined;
  const start = await pkg.unpackStart(first.path, FIRST_ROWS_BYTES);
  const cut = lastRowStart(start);
  if (cut < 0) return undefined;
  const xml = new Uint8Array(cut + DATA_END.length);
  xml.set(start.subarray(0, cut));
  xml.set(DATA_END, cut);
  const texts = new TextTableBuilder();
  const sheet = readSheetCells(first.name, xml, { texts });
  if (!sheet.held || !sheet.ref) return undefined;
  // The range as far as the rows read: the rest is not known yet.
  const range = decodeDeclaredRange(sheet.ref);
  range.e.r = Math.min(range.e.r, sheet.held.e.r);
  if (range.e.r < range.s.r) return undefined;
  sheet.ref = encodeRange(range);
  const shared = await sharedStart(pkg, layout.sharedStrings, sheet.sharedUsed);
  if (!shared) return undefined;
  const others = layout.sheets.slice(1).map((part) => readSheetCells(part.name, EMPTY_SHEET, { texts }));
  return { sheets: [sheet, ...others], texts: texts.finish(), shared, ...(await workbookWide(pkg, layout)) };
}

/** The first `used` shared strings, read from the start of the table; undefined when they lie too deep or read unusually. */
async function sharedStart(pkg: ZipPackage, path: string | undefined, used: number): Promise<WorkbookCells['shared'] | undefined> {
  if (used === 0) return { tables: [], count: 0, usable: true };
  if (!path) return undefined;
  for (let most = 128 << 10; ; most = Math.min(most * 4, MOST_STRING_BYTES)) {
    const part = await pkg.unpackStart(path, most);
    const whole = part.length >= pkg.sizeOf(path);
    const { start } = itemStretches(part);
    const stop = whole ? part.length : lastItemEnd(part);
    if (start >= 0 && stop > start) {
      const items = readItems(part, start, stop);
      if (!items.usable) return undefined;
      if (items.count >= used) return { tables: [items.table], count: items.count, usable: true };
    }
    if (whole || most >= MOST_STRING_BYTES) return undefined;
  }
}

/** Where the last `<row` tag of `b` starts: every row before it is whole. -1 when there is none. */
function lastRowStart(b: Uint8Array): number {
  for (let at = b.lastIndexOf(60); at >= 0; at = b.lastIndexOf(60, at - 1)) {
    const after = b[at + 4];
    if (b[at + 1] === 114 && b[at + 2] === 111 && b[at + 3] === 119 && (after === 32 || after === 62 || after === 47 || after === 10 || after === 13 || after === 9)) return at;
  }
  return -1;
}

/** Just after the last `</si>` of `b`; -1 when there is none. */
function lastItemEnd(b: Uint8Array): number {
  for (let at = b.lastIndexOf(60); at >= 0; at = b.lastIndexOf(60, at - 1)) {
    if (b[at + 1] === 47 && b[at + 2] === 115 && b[at + 3] === 105 && b[at + 4] === 62) return at + 5;
  }
  return -1;
}
