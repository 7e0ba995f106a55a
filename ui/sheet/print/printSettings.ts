import type { DefinedName } from '../reading/sheetLook';
import { firstElement } from '../reading/xmlBits';
import type { CellArea, PaperSize, SheetPrintSettings } from './paginate';

/**
 * A worksheet's own print settings, read from its part and the workbook part of an .xlsx package:
 * orientation and fit to page width (`pageSetup`, `sheetPr/pageSetUpPr`), the print area and the
 * print titles (the workbook's `_xlnm.Print_Area` / `_xlnm.Print_Titles` names for the sheet),
 * and the frozen rows (`pane` with `ySplit`). What is absent takes the usual default.
 */
export interface SheetPrintSetup {
  readonly settings: SheetPrintSettings;
  /** Rows repeated at the top of each page: the print titles, else the frozen rows. */
  readonly headerRows: number;
}

function isTrue(value: string | null | undefined): boolean {
  return value === '1' || value === 'true';
}

/** "B3" → {row: 2, col: 1}; dollar signs allowed; null when it is not a cell reference. */
export function parseCellRef(ref: string): { row: number; col: number } | null {
  const m = /^\$?([A-Za-z]{1,3})\$?(\d{1,7})$/.exec(ref.trim());
  if (!m) return null;
  let col = 0;
  for (const ch of m[1].toUpperCase()) col = col * 26 + (ch.charCodeAt(0) - 64);
  const row = Number(m[2]);
  return row >= 1 ? { row: row - 1, col: col - 1 } : null;
}

/** "'Sheet 1'!$A$1:$D$20" (the first of several areas) → the area; null when unreadable. */
export function parseArea(text: string): CellArea | null {
  const area = text.split(',')[0];
  const refs = area.slice(area.lastIndexOf('!') + 1).split(':');
  const a = parseCellRef(refs[0]);
  const b = parseCellRef(refs[1] ?? refs[0]);
  if (!a || !b) return null;
  return { r0: Math.min(a.row, b.row), c0: Math.min(a.col, b.col), r1: Math.max(a.row, b.row), c1: Math.max(a.col, b.col) };
}

/** The rows of print titles such as "Sheet1!$1:$2" when they start at the first row: their count. */
function titleRows(text: string): number | null {
  for (const part of text.split(',')) {
    const m = /!?\$?(\d+):\$?(\d+)$/.exec(part.trim());
    if (m && Number(m[1]) === 1) return Number(m[2]);
  }
  return null;
}

function definedName(names: readonly DefinedName[], name: string, sheetIndex: number): string | null {
  return names.find((n) => n.name === name && n.sheet === sheetIndex)?.formula ?? null;
}

const INCH = 25.4;
/** Paper by the format's numbers (the common ones), upright, in millimetres. */
const PAPERS: Record<number, PaperSize> = {
  1: { width: 8.5 * INCH, height: 11 * INCH },
  2: { width: 8.5 * INCH, height: 11 * INCH },
  3: { width: 11 * INCH, height: 17 * INCH },
  4: { width: 11 * INCH, height: 17 * INCH },
  5: { width: 8.5 * INCH, height: 14 * INCH },
  6: { width: 5.5 * INCH, height: 8.5 * INCH },
  7: { width: 7.25 * INCH, height: 10.5 * INCH },
  8: { width: 297, height: 420 },
  9: { width: 210, height: 297 },
  10: { width: 210, height: 297 },
  11: { width: 148, height: 210 },
  12: { width: 250, height: 353 },
  13: { width: 176, height: 250 },
};

function length(text: string | null | undefined): number | undefined {
  const m = /^\s*([\d.]+)\s*(mm|cm|in)\s*$/.exec(text ?? '');
  if (!m) return undefined;
  const v = Number(m[1]) * (m[2] === 'mm' ? 1 : m[2] === 'cm' ? 10 : INCH);
  return v > 10 && v < 5000 ? Math.round(v * 10) / 10 : undefined;
}

/** The paper of a page setup: its own width and height, else its paper number; absent: A4. */
function paperOf(setup: Record<string, string> | undefined): PaperSize | undefined {
  const width = length(setup?.paperWidth);
  const height = length(setup?.paperHeight);
  if (width && height) return { width, height };
  const known = PAPERS[Number(setup?.paperSize ?? 9)];
  return known ? { width: Math.round(known.width * 10) / 10, height: Math.round(known.height * 10) / 10 } : undefined;
}

/**
 * The setup from the worksheet's tags outside its cell data (`sheetXml`: the part, its edges or
 * just its page-setup tags) and the workbook's defined names.
 */
export function sheetPrintSetup(sheetXml: string, names: readonly DefinedName[], sheetIndex: number): SheetPrintSetup {
  const setup = firstElement(sheetXml, 'pageSetup')?.attrs;
  const fitToPage = isTrue(firstElement(sheetXml, 'pageSetUpPr')?.attrs.fitToPage);
  // fitToWidth="0" means "as many pages across as needed"; absent means one.
  const fitToWidth = fitToPage && (setup?.fitToWidth ?? '1') !== '0';
  const areaText = definedName(names, '_xlnm.Print_Area', sheetIndex);
  const printArea = areaText ? parseArea(areaText) ?? undefined : undefined;
  const titlesText = definedName(names, '_xlnm.Print_Titles', sheetIndex);
  const pane = firstElement(sheetXml, 'pane')?.attrs;
  const frozen = pane && /frozen/i.test(pane.state ?? '') ? Math.max(0, Math.floor(Number(pane.ySplit ?? 0))) : 0;
  return {
    settings: {
      orientation: setup?.orientation === 'landscape' ? 'landscape' : 'portrait',
      fitToWidth,
      paper: paperOf(setup),
      ...(printArea ? { printArea } : {}),
    },
    headerRows: (titlesText && titleRows(titlesText)) || frozen || 0,
  };
}
