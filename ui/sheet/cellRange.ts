/** A cell position, zero-based. */
export interface CellAddress {
  r: number;
  c: number;
}

/** A block of cells from its top-left `s` to its bottom-right `e`, both included. */
export interface CellRange {
  s: CellAddress;
  e: CellAddress;
}

// The notation below follows the workbook codec's own readings of A1 addresses, quirks included
// (a part it cannot read counts as 0, so "A0" is row -1): both readers must agree on every range.

/** "B3" → {r: 2, c: 1}; digits and capital letters anywhere count, anything else is skipped. */
export function decodeCell(text: string): CellAddress {
  let r = 0;
  let c = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code >= 48 && code <= 57) r = 10 * r + (code - 48);
    else if (code >= 65 && code <= 90) c = 26 * c + (code - 64);
  }
  return { c: c - 1, r: r - 1 };
}

/** "A1:C3" → the block; a single address is a block of one cell. */
export function decodeRange(text: string): CellRange {
  const colon = text.indexOf(':');
  if (colon === -1) return { s: decodeCell(text), e: decodeCell(text) };
  return { s: decodeCell(text.slice(0, colon)), e: decodeCell(text.slice(colon + 1)) };
}

/** A range as a sheet's dimension element states it: letters then digits, read left to right, stopping at anything else. */
export function decodeDeclaredRange(text: string): CellRange {
  const out = { s: { c: 0, r: 0 }, e: { c: 0, r: 0 } };
  let i = 0;
  let code = 0;
  let n = 0;
  for (n = 0; i < text.length; ++i) {
    if ((code = text.charCodeAt(i) - 64) < 1 || code > 26) break;
    n = 26 * n + code;
  }
  out.s.c = n - 1;
  for (n = 0; i < text.length; ++i) {
    if ((code = text.charCodeAt(i) - 48) < 0 || code > 9) break;
    n = 10 * n + code;
  }
  out.s.r = n - 1;
  if (i === text.length || code !== 10) {
    out.e.c = out.s.c;
    out.e.r = out.s.r;
    return out;
  }
  ++i;
  for (n = 0; i !== text.length; ++i) {
    if ((code = text.charCodeAt(i) - 64) < 1 || code > 26) break;
    n = 26 * n + code;
  }
  out.e.c = n - 1;
  for (n = 0; i !== text.length; ++i) {
    if ((code = text.charCodeAt(i) - 48) < 0 || code > 9) break;
    n = 10 * n + code;
  }
  out.e.r = n - 1;
  return out;
}

export function encodeCell(cell: CellAddress): string {
  let s = '';
  for (let col = cell.c + 1; col; col = ((col - 1) / 26) | 0) s = String.fromCharCode(((col - 1) % 26) + 65) + s;
  return s + (cell.r + 1);
}

export function encodeRange(range: CellRange): string {
  const s = encodeCell(range.s);
  const e = encodeCell(range.e);
  return s === e ? s : `${s}:${e}`;
}

export function areaOf(range: CellRange): number {
  return (range.e.r - range.s.r + 1) * (range.e.c - range.s.c + 1);
}

/** The smallest range holding both. */
export function joinRanges(a: CellRange | undefined, b: CellRange): CellRange {
  if (!a) return { s: { ...b.s }, e: { ...b.e } };
  return {
    s: { r: Math.min(a.s.r, b.s.r), c: Math.min(a.s.c, b.s.c) },
    e: { r: Math.max(a.e.r, b.e.r), c: Math.max(a.e.c, b.e.c) },
  };
}
