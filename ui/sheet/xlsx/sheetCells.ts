import { decodeDeclaredRange, encodeRange, joinRanges, type CellAddress, type CellRange } from '../cellRange';
import { CELL_BLANK, CELL_FALSE, CELL_NULL, CELL_NUMBER, CELL_SHARED, CELL_TEXT, CELL_TRUE, type FormulaCells, type SheetCells, type StyledBlanks } from '../workbookCells';
import { latin1, mayNeedUnescape, parseXmlTag, unescapeXml } from './codecText';
import { stringItemText } from './stringItem';
import type { TextTableBuilder } from './textTable';
import { unusual } from './unusual';
import { assertNotUtf16, utf8, utf8OfBinary } from './utf8';
import { readSheetLayout, type RowMarks } from '../reading/sheetLayoutXml';
import { ERROR_CODES } from '../reading/sheetLook';
import { attributesOfTag, unescapeEntities } from '../reading/xmlBits';

/** Texts of inline strings and formula results, shared by the sheets of one workbook. */
export interface SheetContext {
  texts: TextTableBuilder;
  /** Positions of the sheet's notes. */
  notes?: readonly CellAddress[];
}

const MAX_ROW = 1_048_576;
const MAX_COLUMN = 16_384;
/** Cells one sheet may store before the reading stops; far beyond what the grid may show. */
const MAX_STORED_CELLS = 20_000_000;
/** Room made for cells before the first one is read: the lists grow past it when needed. */
const INITIAL_CELLS_AT_MOST = 4_000_000;

const LT = 60;
const GT = 62;
const SLASH = 47;
const EQ = 61;
const QUOT = 34;
const APOS = 39;
const COLON = 58;
const UNDERSCORE = 95;
const AMP = 38;
const CR = 13;
const MINUS = 45;
const DOT = 46;
const LOWER_R = 114;
const LOWER_T = 116;

const ROW = 0;
const CELL = 1;
const CHILD = 2;

const POWERS_OF_TEN = Array.from({ length: 23 }, (_, k) => 10 ** k);
const ERROR_SHOWN_EMPTY = '#NULL!';

/**
 * The cells of one worksheet part, as the codec stores them: values from `<v>` or the inline
 * string, each cell where its own address puts it (or, without one, after the previous cell
 * of its row), the later of two cells at one place winning; the used range from `<dimension>`
 * or else from the rows and cells seen. The common shape of a sheet is read byte by byte; any
 * other construct inside the cell data (comments, CDATA, prefixed names, unknown elements,
 * attributes the codec would read differently) makes the sheet unusual.
 */
export function readSheetCells(name: string, xml: Uint8Array, context: SheetContext): SheetCells {
  assertNotUtf16(xml);
  // A stored cell takes some 25 bytes of XML at the least: sized for that, the lists seldom grow.
  const cells = new CellList(Math.ceil(xml.length / 25));
  const data = findSheetData(xml);
  let ref = declaredRange(latin1(xml, 0, data ? data.open : xml.length));
  const guess: CellRange = { s: { r: 2_000_000, c: 2_000_000 }, e: { r: 0, c: 0 } };
  let tailStart = 0;
  if (data) tailStart = new SheetScanner(xml, context, cells, guess).scan(data.contentStart);
  if (!ref && guess.e.c >= guess.s.c && guess.e.r >= guess.s.r) ref = encodeRange(guess);
  const tail = latin1(xml, tailStart);
  addHyperlinkPlaceholders(tail, cells);
  // A note on a position without a cell gets an empty cell there, which widens the used range.
  for (const at of context.notes ?? []) {
    cells.hold({ s: at, e: at });
    if (!ref) ref = encodeRange({ s: at, e: at });
    const range = decodeDeclaredRange(ref);
    if (at.r < range.s.r || at.r > range.e.r || at.c < range.s.c || at.c > range.e.c) ref = encodeRange(joinRanges(range, { s: at, e: at }));
  }
  const layout = readSheetLayout(latin1(xml, 0, data ? data.open : 0), tail, cells.marks);
  return { ...cells.finish(name, ref), layout };
}

/** Where `<sheetData>` opens; undefined when the sheet has no (or an empty) cell data element. */
function findSheetData(b: Uint8Array): { open: number; contentStart: number } | undefined {
  const at = indexOfText(b, 'sheetData', 0);
  if (at === -1) return undefined;
  if (b[at - 1] !== LT || isWordByte(b[at + 9])) unusual('an odd cell data element');
  let gt = at + 9;
  while (gt < b.length && b[gt] !== GT) {
    if (b[gt] === LT) unusual('an odd cell data element');
    gt++;
  }
  if (gt >= b.length) unusual('an odd cell data element');
  if (b[gt - 1] === SLASH) {
    // An empty element: the codec would still take a later closing tag as its end.
    if (indexOfText(b, 'sheetData>', gt) !== -1) unusual('an odd cell data element');
    return undefined;
  }
  return { open: at - 1, contentStart: gt + 1 };
}

/** The range of the `<dimension>` element, found and kept exactly as the codec does. */
function declaredRange(head: string): string | undefined {
  const at = head.search(/<(?:\w*:)?dimension/);
  if (at <= 0) return undefined;
  const match = head.slice(at, at + 50).match(/"(\w*:\w*)"/);
  if (!match) return undefined;
  const d = decodeDeclaredRange(match[1]!);
  return d.s.r <= d.e.r && d.s.c <= d.e.c && d.s.r >= 0 && d.s.c >= 0 ? encodeRange(d) : undefined;
}

/** Hyperlinked ranges: the codec puts an empty placeholder on each position, which counts as a held cell. */
function addHyperlinkPlaceholders(tail: string, cells: CellList): void {
  for (const tag of tail.match(/<(?:\w+:)?hyperlink [^<>]*>/gm) ?? []) {
    const link = parseXmlTag(utf8OfBinary(tag));
    if (!link.ref) return;
    const range = decodeDeclaredRange(link.ref);
    if (range.s.r > range.e.r || range.s.c > range.e.c) continue;
    if (range.s.c < 0) unusual('a hyperlink on no column');
    if (range.e.r < 0) continue;
    cells.hold({ s: { r: Math.max(0, range.s.r), c: range.s.c }, e: range.e });
  }
}

class SheetScanner {
  /** The codec's running row and column numbers, for rows and cells without addresses. */
  private rowNumber = 0;
  private column = -1;
  // Attributes of the tag just read: value bounds, -1 when absent.
  private r0 = -1;
  private r1 = -1;
  private t0 = -1;
  private t1 = -1;
  private s0 = -1;
  private s1 = -1;
  private ht0 = -1;
  private ht1 = -1;
  private hidden = false;
  private closed = false;

  constructor(
    private readonly b: Uint8Array,
    private readonly context: SheetContext,
    private readonly cells: CellList,
    private readonly guess: CellRange,
  ) {}

  /** Reads the rows up to `</sheetData>`; returns where the rest of the sheet starts. */
  scan(from: number): number {
    const b = this.b;
    let i = from;
    // A row written as an empty element counts only after the last closed row, and then only the last one.
    let trailingEmptyRow = false;
    let trailingR0 = -1;
    let trailingR1 = -1;
    for (;;) {
      i = skipSpace(b, i);
      if (b[i] !== LT) unusual('text between rows');
      if (b[i + 1] === SLASH) {
        if (!matchesText(b, i, '</sheetData>')) unusual('an odd end of cell data');
        i += 12;
        break;
      }
      const after = b[i + 4];
      if (!matchesText(b, i, '<row') || !(after === 32 || after === 10 || after === CR || after === GT || after === SLASH)) {
        unusual('an element other than a row');
      }
      i = this.attributes(i + 4, ROW);
      const height = this.ht0 >= 0 ? Number(latin1(b, this.ht0, this.ht1)) : -1;
      const hidden = this.hidden;
      if (this.closed) {
        if (this.r0 >= 0 && (hidden || height >= 0)) this.cells.markRow(rowNumberOf(b, this.r0, this.r1) - 1, Number.isFinite(height) ? height : -1, hidden);
        trailingEmptyRow = true;
        trailingR0 = this.r0;
        trailingR1 = this.r1;
        continue;
      }
      trailingEmptyRow = false;
      this.startRow(this.r0, this.r1);
      this.markRow(height, hidden);
      i = this.rowCells(i);
    }
    if (trailingEmptyRow) this.startRow(trailingR0, trailingR1);
    return i;
  }

  private markRow(height: number, hidden: boolean): void {
    if (hidden || (height >= 0 && Number.isFinite(height))) this.cells.markRow(this.rowNumber - 1, Number.isFinite(height) ? height : -1, hidden);
  }

  private startRow(r0: number, r1: number): void {
    this.rowNumber = r0 >= 0 ? rowNumberOf(this.b, r0, r1) : this.rowNumber + 1;
    if (this.rowNumber > MAX_ROW) unusual('a row past the last');
    const r = this.rowNumber - 1;
    if (this.guess.s.r > r) this.guess.s.r = r;
    if (this.guess.e.r < r) this.guess.e.r = r;
    this.column = -1;
  }

  private rowCells(from: number): number {
    const b = this.b;
    let i = from;
    for (;;) {
      i = skipSpace(b, i);
      if (b[i] !== LT) unusual('text between cells');
      const next = b[i + 1];
      if (next === SLASH) {
        if (b[i + 2] !== 114 || b[i + 3] !== 111 || b[i + 4] !== 119 || b[i + 5] !== GT) unusual('an odd end of row');
        return i + 6;
      }
      const after = b[i + 2];
      if (next !== 99 || !(after === 32 || after === SLASH || after === GT)) unusual('an element other than a cell');
      i = this.cell(i);
    }
  }

  private cell(start: number): number {
    const b = this.b;
    let i = this.attributes(start + 2, CELL);
    const { r0, r1, t0, t1 } = this;
    const style = this.s0 >= 0 ? styleIndexOf(b, this.s0, this.s1) : 0;
    let row: number;
    let col: number;
    if (r0 >= 0) {
      const address = cellAddressOf(b, r0, r1);
      row = Math.floor(address / MAX_COLUMN);
      col = address - row * MAX_COLUMN;
      this.column = col;
    } else {
      col = ++this.column;
      if (col >= MAX_COLUMN) unusual('a cell past the last column');
      row = this.rowNumber - 1;
    }
    let v0 = -1;
    let v1 = -1;
    let is0 = -1;
    let is1 = -1;
    let values = 0;
    let formula: { text: string; shared: number } | undefined;
    if (!this.closed) {
      for (;;) {
        i = skipSpace(b, i);
        if (b[i] !== LT) unusual('text in a cell');
        const c1 = b[i + 1];
        if (c1 === SLASH) {
          if (b[i + 2] !== 99 || b[i + 3] !== GT) unusual('an odd end of cell');
          i += 4;
          break;
        }
        if (c1 === 118 && isBoundary(b[i + 2])) {
          // <v>
          values++;
          i = this.attributes(i + 2, CHILD);
          if (this.closed) continue;
          v0 = i;
          i = textEnd(b, i);
          if (b[i + 1] !== SLASH || b[i + 2] !== 118 || b[i + 3] !== GT) unusual('markup in a value');
          v1 = i;
          i += 4;
        } else if (c1 === 102 && isBoundary(b[i + 2])) {
          // <f>: kept for the formula bar (shared ones as their group and master)
          const tagStart = i;
          i = this.attributes(i + 2, CHILD);
          const attrs = attributesOfTag(latin1(b, tagStart + 2, i - 1));
          let text = '';
          if (!this.closed) {
            const f0 = i;
            i = textEnd(b, i);
            if (b[i + 1] !== SLASH || b[i + 2] !== 102 || b[i + 3] !== GT) unusual('markup in a formula');
            text = unescapeEntities(utf8(b, f0, i));
            i += 4;
          }
          formula = { text, shared: attrs.t === 'shared' && attrs.si !== undefined ? Number(attrs.si) : -1 };
        } else if (c1 === 105 && b[i + 2] === 115 && isBoundary(b[i + 3])) {
          // <is>
          i = this.attributes(i + 3, CHILD);
          if (this.closed) unusual('an empty inline string element');
          is0 = i;
          is1 = indexOfText(b, '</is>', i);
          if (is1 === -1) unusual('an inline string without end');
          checkInlineMarkup(b, is0, is1);
          i = is1 + 5;
        } else {
          unusual('an element other than a value, formula or inline string');
        }
      }
    }
    if (values > 1) unusual('a cell with two values');
    // Without an address of its own, the codec takes the first r="…" anywhere in the cell for one.
    if (r0 < 0 && hasAddressLikeText(b, start, i)) unusual('address-like text in a cell without address');
    const before = this.cells.size;
    this.store(row, col, t0, t1, v0, v1, is0, is1);
    if (this.cells.size > before) this.cells.styleLast(style);
    else if (style) this.cells.styleBlank(row, col, style);
    if (formula) this.cells.formula(row, col, formula.text, formula.shared);
    return i;
  }

  private store(row: number, col: number, t0: number, t1: number, v0: number, v1: number, is0: number, is1: number): void {
    const b = this.b;
    const hasValue = v0 >= 0 && v1 > v0;
    if (t0 < 0 && !hasValue) return;
    if (this.guess.s.c > this.column) this.guess.s.c = this.column;
    if (this.guess.e.c < this.column) this.guess.e.c = this.column;
    const type = t0 < 0 || t1 === t0 ? TYPE_NUMBER : typeOf(b, t0, t1);
    const cells = this.cells;
    switch (type) {
      case TYPE_NUMBER:
        if (hasValue) cells.push(row, col, CELL_NUMBER, numberOf(b, v0, v1));
        return;
      case TYPE_SHARED: {
        if (!hasValue) return;
        const index = indexOf(b, v0, v1);
        // Whether the table holds it is known once both parts are read.
        if (!(index >= 0)) unusual('a shared string the table cannot hold');
        cells.use(index);
        cells.push(row, col, CELL_SHARED, index);
        return;
      }
      case TYPE_FORMULA_TEXT:
        if (!hasValue) cells.push(row, col, CELL_BLANK, 0);
        else if (!mayBeEscaped(b, v0, v1)) cells.push(row, col, CELL_TEXT, this.context.texts.addBytes(b, v0, v1));
        else this.pushText(row, col, formulaText(b, v0, v1));
        return;
      case TYPE_INLINE:
        if (is0 < 0) cells.push(row, col, CELL_BLANK, 0);
        else this.pushInline(row, col, is0, is1);
        return;
      case TYPE_BOOLEAN:
        cells.push(row, col, hasValue && isTrue(b, v0, v1) ? CELL_TRUE : CELL_FALSE, 0);
        return;
      case TYPE_ERROR: {
        const code = hasValue ? valueText(b, v0, v1) : '';
        cells.push(row, col, code === ERROR_SHOWN_EMPTY ? CELL_NULL : CELL_BLANK, ERROR_CODES.indexOf(code) + 1);
        return;
      }
      default:
        // Dates written as ISO text and unknown types: converted or refused by the codec in ways of its own.
        unusual(`a cell of type ${latin1(b, t0, t1)}`);
    }
  }

  /** An inline string: `<is><t>…</t></is>` read directly, anything else as the codec reads string items. */
  private pushInline(row: number, col: number, start: number, end: number): void {
    const b = this.b;
    const from = matchesText(b, start, '<t>') ? start + 3 : matchesText(b, start, '<t xml:space="preserve">') ? start + 24 : -1;
    if (from >= 0) {
      const to = textEnd(b, from);
      if (to < end && matchesText(b, to, '</t>')) {
        if (to === from) this.cells.push(row, col, CELL_BLANK, 0);
        else if (!mayBeEscaped(b, from, to)) this.cells.push(row, col, CELL_TEXT, this.context.texts.addBytes(b, from, to));
        else this.pushText(row, col, unescapeXml(utf8(b, from, to), true));
        return;
      }
    }
    this.pushText(row, col, stringItemText(latin1(b, start, end)) ?? unusual('an inline string the codec gives no text for'));
  }

  private pushText(row: number, col: number, text: string): void {
    if (text === '') this.cells.push(row, col, CELL_BLANK, 0);
    else this.cells.push(row, col, CELL_TEXT, this.context.texts.addText(text));
  }

  /**
   * Reads attributes up to the end of a start tag; keeps the bounds of r (and, on cells, t).
   * Returns the position after the tag; `closed` tells an empty element.
   */
  private attributes(from: number, element: number): number {
    const b = this.b;
    const n = b.length;
    let i = from;
    this.r0 = this.t0 = this.s0 = this.ht0 = -1;
    this.hidden = false;
    this.closed = false;
    for (;;) {
      let c = b[i];
      if (c === GT) return i + 1;
      if (c === SLASH) {
        if (b[i + 1] !== GT) unusual('an odd tag');
        this.closed = true;
        return i + 2;
      }
      if (c !== 32 && c !== 10 && c !== CR && c !== 9) unusual('an odd tag');
      do c = b[++i];
      while (c === 32 || c === 10 || c === CR || c === 9);
      if (c === GT || c === SLASH) continue;
      const nameStart = i;
      while (i < n && c !== EQ && c !== 32 && c !== 10 && c !== CR && c !== 9 && c !== GT && c !== SLASH && c !== LT) c = b[++i];
      const nameEnd = i;
      if (c !== EQ) {
        i = skipSpace(b, i);
        c = b[i];
      }
      if (nameEnd === nameStart || c !== EQ) unusual('an odd attribute');
      c = b[++i];
      if (c !== QUOT && c !== APOS) {
        i = skipSpace(b, i);
        c = b[i];
        if (c !== QUOT && c !== APOS) unusual('an unquoted attribute');
      }
      const quote = c;
      const valueStart = ++i;
      for (; i < n; i++) {
        c = b[i];
        if (c === quote) break;
        // The codec finds tag ends and addresses by searching for these characters.
        if (c === LT || c === GT || c === QUOT || c === APOS) unusual('an odd attribute value');
      }
      if (i >= n) unusual('an unterminated attribute');
      if (element !== CHILD) {
        const letter = nameEnd - nameStart === 1 ? b[nameStart] : 0;
        if (letter === LOWER_R) {
          if (this.r0 >= 0) unusual('a repeated attribute');
          this.r0 = valueStart;
          this.r1 = i;
        } else if (letter === LOWER_T && element === CELL) {
          if (this.t0 >= 0) unusual('a repeated attribute');
          this.t0 = valueStart;
          this.t1 = i;
        } else if (letter === 115) {
          if (element === CELL) {
            this.s0 = valueStart;
            this.s1 = i;
          }
        } else {
          checkOtherName(b, nameStart, nameEnd, element);
          if (element === ROW) this.rowAttribute(nameStart, nameEnd, valueStart, i);
        }
      }
      i++;
    }
  }

  /** A row's height and hidden state, kept for the grid's layout. */
  private rowAttribute(nameStart: number, nameEnd: number, valueStart: number, valueEnd: number): void {
    const name = latin1(this.b, nameStart, nameEnd);
    if (name === 'ht') {
      this.ht0 = valueStart;
      this.ht1 = valueEnd;
    } else if (name === 'hidden') {
      const v = latin1(this.b, valueStart, valueEnd);
      this.hidden = v === '1' || v === 'true';
    }
  }
}

/**
 * Names the codec would also read as r or t ("R", "r_1", "x:r"), and on cells names ending in
 * r, whose r="…" the codec's address search would find first.
 */
function checkOtherName(b: Uint8Array, nameStart: number, nameEnd: number, element: number): void {
  if (readsAs(b, nameStart, nameEnd, LOWER_R)) unusual('an attribute read as r');
  if (element === CELL && (readsAs(b, nameStart, nameEnd, LOWER_T) || b[nameEnd - 1] === LOWER_R)) {
    unusual('an attribute read as an address or type');
  }
}

/** Whether the codec files this attribute name under the one-letter key `letter`. */
function readsAs(b: Uint8Array, start: number, end: number, letter: number): boolean {
  let keyStart = start;
  let keyEnd = end;
  let colon = -1;
  for (let i = start; i < end; i++) {
    if (b[i] === COLON) {
      colon = i;
      break;
    }
  }
  if (colon >= 0) keyStart = colon + 1;
  else if (b[start] !== UNDERSCORE) {
    for (let i = start + 1; i < end; i++) {
      if (b[i] === UNDERSCORE) {
        keyEnd = i;
        break;
      }
    }
  }
  return keyEnd - keyStart === 1 && (b[keyStart]! | 0x20) === letter;
}

/** A cell's style index; 0 (the plain style) when it is not a plain number. */
function styleIndexOf(b: Uint8Array, start: number, end: number): number {
  let n = 0;
  for (let i = start; i < end; i++) {
    const d = b[i]! - 48;
    if (d < 0 || d > 9 || i - start > 5) return 0;
    n = n * 10 + d;
  }
  return n > 0xffff ? 0 : n;
}

/** A row number: digits only, from 1 to the last row. */
function rowNumberOf(b: Uint8Array, start: number, end: number): number {
  if (end - start < 1 || end - start > 7) unusual('an odd row number');
  let n = 0;
  for (let i = start; i < end; i++) {
    const d = b[i]! - 48;
    if (d < 0 || d > 9) unusual('an odd row number');
    n = n * 10 + d;
  }
  if (n < 1 || n > MAX_ROW) unusual('an odd row number');
  return n;
}

/** A cell address as row × 16384 + column (both zero-based); only the plain form "AB12" within the sheet's size. */
function cellAddressOf(b: Uint8Array, start: number, end: number): number {
  let i = start;
  let col = 0;
  while (i < end && b[i]! >= 65 && b[i]! <= 90) col = col * 26 + (b[i++]! - 64);
  if (i === start || i - start > 3 || col > MAX_COLUMN) unusual('an odd cell address');
  const row = rowNumberOf(b, i, end);
  return (row - 1) * MAX_COLUMN + (col - 1);
}

const TYPE_NUMBER = 0;
const TYPE_SHARED = 1;
const TYPE_FORMULA_TEXT = 2;
const TYPE_INLINE = 3;
const TYPE_BOOLEAN = 4;
const TYPE_ERROR = 5;
const TYPE_OTHER = 6;

/** The cell's t attribute: n, s, str, inlineStr, b, e, or another (unusual) type. */
function typeOf(b: Uint8Array, start: number, end: number): number {
  if (end - start === 1) {
    switch (b[start]) {
      case 110:
        return TYPE_NUMBER;
      case 115:
        return TYPE_SHARED;
      case 98:
        return TYPE_BOOLEAN;
      case 101:
        return TYPE_ERROR;
    }
    return TYPE_OTHER;
  }
  const text = latin1(b, start, end);
  return text === 'str' ? TYPE_FORMULA_TEXT : text === 'inlineStr' ? TYPE_INLINE : TYPE_OTHER;
}

/** A value's text as the codec holds it: one character per byte, entities undone once. */
function valueText(b: Uint8Array, start: number, end: number): string {
  const raw = latin1(b, start, end);
  return mayNeedUnescape(raw) ? unescapeXml(raw) : raw;
}

/**
 * The codec's parseFloat of the value. Plain decimals of at most 15 digits are computed here: an
 * integer below 2^53 divided by an exact power of ten is correctly rounded, as parseFloat is.
 */
function numberOf(b: Uint8Array, start: number, end: number): number {
  let i = start;
  const negative = b[i] === MINUS;
  if (negative) i++;
  let whole = 0;
  let digits = 0;
  let decimals = 0;
  let point = false;
  for (; i < end; i++) {
    const c = b[i]!;
    const d = c - 48;
    if (d >= 0 && d <= 9) {
      whole = whole * 10 + d;
      digits++;
      if (point) decimals++;
    } else if (c === DOT && !point) point = true;
    else return parseFloat(valueText(b, start, end));
  }
  if (digits === 0 || digits > 15) return parseFloat(valueText(b, start, end));
  const value = decimals ? whole / POWERS_OF_TEN[decimals]! : whole;
  return negative ? -value : value;
}

/** The codec reads "1" and "true" as true, anything else as false. */
function isTrue(b: Uint8Array, start: number, end: number): boolean {
  if (end - start === 1) return b[start] === 49;
  const v = valueText(b, start, end);
  return v === '1' || v === 'true';
}

/** The codec's parseInt of a shared-string index. */
function indexOf(b: Uint8Array, start: number, end: number): number {
  let n = 0;
  for (let i = start; i < end; i++) {
    const d = b[i]! - 48;
    if (d < 0 || d > 9 || i - start > 9) return parseInt(valueText(b, start, end), 10);
    n = n * 10 + d;
  }
  return n;
}

/** "&" and "_" may start escapes; CR may start a CR LF the codec folds. */
function mayBeEscaped(b: Uint8Array, start: number, end: number): boolean {
  for (let i = start; i < end; i++) {
    const c = b[i];
    if (c === AMP || c === UNDERSCORE || c === CR) return true;
  }
  return false;
}

/** A formula's text result: the codec undoes entities, decodes UTF-8, then undoes entities again and folds CR LF. */
function formulaText(b: Uint8Array, start: number, end: number): string {
  const once = valueText(b, start, end);
  const bytes = new Uint8Array(once.length);
  for (let i = 0; i < once.length; i++) {
    const code = once.charCodeAt(i);
    // A reference past U+00FF decodes differently on each platform in the codec.
    if (code > 0xff) unusual('a formula text with a wide character reference');
    bytes[i] = code;
  }
  return unescapeXml(utf8(bytes, 0, bytes.length), true);
}

/** Markup inside an inline string that the codec's searches for rows, cells and the end of cell data would stop at. */
function checkInlineMarkup(b: Uint8Array, start: number, end: number): void {
  for (let i = b.indexOf(LT, start); i !== -1 && i < end; i = b.indexOf(LT, i + 1)) {
    let j = i + 1;
    if (b[j] === SLASH) j++;
    let k = j;
    while (k < end && !isSpace(b[k]) && b[k] !== GT && b[k] !== SLASH) {
      if (b[k] === COLON || b[k] === 33 /* ! */) unusual('odd markup in an inline string');
      k++;
    }
    const name = latin1(b, j, k);
    if (name === 'c' || name === 'row' || name === 'sheetData' || name === 'is' || name === 'v') {
      unusual('odd markup in an inline string');
    }
  }
}

function hasAddressLikeText(b: Uint8Array, start: number, end: number): boolean {
  for (let i = b.indexOf(LOWER_R, start); i !== -1 && i + 2 < end; i = b.indexOf(LOWER_R, i + 1)) {
    if (b[i + 1] === EQ && (b[i + 2] === QUOT || b[i + 2] === APOS)) return true;
  }
  return false;
}

/** The end of a text run: the next "<". */
function textEnd(b: Uint8Array, from: number): number {
  // Most texts are short: a plain loop beats the native search's call.
  const n = b.length;
  for (let i = from; i < n && i < from + 32; i++) if (b[i] === LT) return i;
  const at = b.indexOf(LT, from);
  return at === -1 ? unusual('text without end') : at;
}

function skipSpace(b: Uint8Array, i: number): number {
  while (isSpace(b[i])) i++;
  return i;
}

function isSpace(c: number | undefined): boolean {
  return c === 32 || c === 10 || c === CR || c === 9;
}

/** What ends a tag name in the codec's searches (a non-word character). */
function isBoundary(c: number | undefined): boolean {
  return c === GT || c === SLASH || isSpace(c);
}

function isWordByte(c: number | undefined): boolean {
  return c !== undefined && ((c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c === UNDERSCORE);
}

function matchesText(b: Uint8Array, at: number, text: string): boolean {
  if (at + text.length > b.length) return false;
  for (let k = 0; k < text.length; k++) if (b[at + k] !== text.charCodeAt(k)) return false;
  return true;
}

function indexOfText(b: Uint8Array, text: string, from: number): number {
  const first = text.charCodeAt(0);
  for (let at = b.indexOf(first, from); at !== -1; at = b.indexOf(first, at + 1)) {
    if (matchesText(b, at, text)) return at;
  }
  return -1;
}

/** Stored cells in document order, in growing parallel arrays. */
class CellList {
  private rows: Int32Array;
  private cols: Int32Array;
  private kinds: Uint8Array;
  private values: Float64Array;
  private styles: Uint16Array;
  private count = 0;
  readonly blanks: StyledBlanks = { rows: [], cols: [], styles: [] };
  readonly formulas: FormulaCells = { rows: [], cols: [], texts: [], shared: [] };
  readonly marks: RowMarks = { rows: [], heights: [], hidden: [] };
  private held: CellRange | undefined;
  private sharedUsed = 0;

  constructor(expected: number) {
    const size = Math.max(4096, Math.min(expected, INITIAL_CELLS_AT_MOST));
    this.rows = new Int32Array(size);
    this.cols = new Int32Array(size);
    this.kinds = new Uint8Array(size);
    this.values = new Float64Array(size);
    this.styles = new Uint16Array(size);
  }

  get size(): number {
    return this.count;
  }

  styleLast(style: number): void {
    this.styles[this.count - 1] = style;
  }

  styleBlank(row: number, col: number, style: number): void {
    this.blanks.rows.push(row);
    this.blanks.cols.push(col);
    this.blanks.styles.push(style);
  }

  formula(row: number, col: number, text: string, shared: number): void {
    const f = this.formulas;
    f.rows.push(row);
    f.cols.push(col);
    f.texts.push(text);
    f.shared.push(shared);
  }

  markRow(row: number, height: number, hidden: boolean): void {
    this.marks.rows.push(row);
    this.marks.heights.push(height);
    this.marks.hidden.push(hidden);
  }

  use(sharedIndex: number): void {
    if (sharedIndex >= this.sharedUsed) this.sharedUsed = sharedIndex + 1;
  }

  push(row: number, col: number, kind: number, value: number): void {
    if (this.count === this.rows.length) this.grow();
    const k = this.count++;
    this.rows[k] = row;
    this.cols[k] = col;
    this.kinds[k] = kind;
    this.values[k] = value;
    const held = this.held;
    if (!held) this.held = { s: { r: row, c: col }, e: { r: row, c: col } };
    else {
      if (row < held.s.r) held.s.r = row;
      if (row > held.e.r) held.e.r = row;
      if (col < held.s.c) held.s.c = col;
      if (col > held.e.c) held.e.c = col;
    }
  }

  hold(range: CellRange): void {
    this.held = joinRanges(this.held, range);
  }

  finish(name: string, ref: string | undefined): Omit<SheetCells, 'layout'> {
    const n = this.count;
    return {
      name,
      ref,
      held: this.held,
      sharedUsed: this.sharedUsed,
      count: n,
      rows: this.rows.subarray(0, n),
      cols: this.cols.subarray(0, n),
      kinds: this.kinds.subarray(0, n),
      values: this.values.subarray(0, n),
      styles: this.styles.subarray(0, n),
      styledBlanks: this.blanks,
      formulas: this.formulas,
    };
  }

  private grow(): void {
    const size = this.rows.length * 2;
    if (this.count >= MAX_STORED_CELLS) unusual('more cells than a grid can hold');
    const rows = new Int32Array(size);
    rows.set(this.rows);
    this.rows = rows;
    const cols = new Int32Array(size);
    cols.set(this.cols);
    this.cols = cols;
    const kinds = new Uint8Array(size);
    kinds.set(this.kinds);
    this.kinds = kinds;
    const values = new Float64Array(size);
    values.set(this.values);
    this.values = values;
    const styles = new Uint16Array(size);
    styles.set(this.styles);
    this.styles = styles;
  }
}
