import { MAX_COLUMNS } from '../reading/sheetLook';
import type { SheetAccess } from './sheetAccess';

/** Typed cells looked at for widening: past this many (a huge paste), columns keep their widths. */
const MOST_CHECKED = 20_000;
/** Room for the cell's padding and border beside the text. */
const PADDING = 10;

/**
 * Column widths with the columns widened that must show a typed number whole. As spreadsheet
 * programs do, a column without a width of its own grows to fit a typed date, time or amount; a
 * column whose width the file states keeps it, and the number shows as ### there.
 */
export function fittedWidths(access: SheetAccess, textWidth: (text: string, bold?: boolean) => number): ReadonlyMap<number, number> {
  const layout = access.look.layout;
  let widths: Map<number, number> | undefined;
  let checked = 0;
  for (const key of access.edits.keys()) {
    if (++checked > MOST_CHECKED) break;
    const r = Math.floor(key / MAX_COLUMNS);
    const c = key % MAX_COLUMNS;
    if (layout.widths.has(c) || typeof access.valueAt(r, c) !== 'number' || access.errorAt(r, c) !== undefined || access.mergeAt(r, c)) continue;
    const look = access.lookAt(r, c);
    if (look?.wrap) continue;
    const needed = Math.ceil(textWidth(access.shownAt(r, c), look?.bold) + PADDING);
    if (needed <= (widths?.get(c) ?? layout.defaultWidth)) continue;
    widths ??= new Map(layout.widths);
    widths.set(c, needed);
  }
  return widths ?? layout.widths;
}

/** The columns `fittedWidths` widened (those without a width in the file), at their widths: what a save writes. */
export function widenedColumns(access: SheetAccess, textWidth: (text: string, bold?: boolean) => number): Map<number, number> {
  const own = access.look.layout.widths;
  const fitted = fittedWidths(access, textWidth);
  const widened = new Map<number, number>();
  if (fitted !== own) for (const [c, px] of fitted) if (!own.has(c)) widened.set(c, px);
  return widened;
}
