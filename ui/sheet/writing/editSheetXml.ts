import { attributesOf, findElements, spliceText, type TextEdit, type XmlElementRange } from '../../ooxml';
import type { CellAddress } from '../cellRange';
import { shiftFormula } from '../reading/shiftFormula';
import { decodeXmlEntities } from '../../ooxml';
import { attribute, cellMarkup, isEmptyContent, type CellContent } from './cellMarkup';

/** One edited cell: its sheet position and what it now holds (a null value: cleared). */
export interface CellEdit extends CellContent {
  r: number;
  c: number;
  /** A number format the cell is to show its value in. */
  format?: string;
}

/** The index of a cell format like `base` but showing numbers in `format` (added to the styles part as needed). */
export type StyleFor = (base: number, format: string) => number;

/** The edit's content, its wanted format resolved against the cell's own style. */
function contentOf(edit: CellEdit, attributes: readonly [string, string][]): CellContent {
  const pending = edit as CellEdit & { styleFrom?: StyleFor; wanted?: string };
  if (!pending.styleFrom || pending.wanted === undefined) return edit;
  const base = Number(attributes.find(([name]) => name === 's')?.[1] ?? 0);
  return { ...edit, style: pending.styleFrom(Number.isInteger(base) && base >= 0 ? base : 0, pending.wanted) };
}

export interface EditedSheet {
  xml: string;
  /** Cells that held a formula the edit replaced. */
  formulasRemoved: CellAddress[];
}

/** Attributes a new value makes wrong: the type, and metadata about the old value. */
const DROPPED_ATTRIBUTES = new Set(['t', 'vm', 'cm', 'ph']);

interface CellAt {
  el: XmlElementRange;
  c: number;
}

interface RowAt {
  el: XmlElementRange;
  r: number;
  cells: CellAt[];
  /** Whether some cell of the row has no address of its own (then inserting would move it). */
  unaddressed: boolean;
}

/**
 * The worksheet part with only the edited cells' elements changed: each keeps its style and
 * other attributes, takes the new value and type, and loses a formula it held (a shared
 * formula's first cell hands the formula on to the next cell of its group). New cells go into
 * their row in column order, new rows between their neighbours; the dimension grows to hold
 * them. Every other byte of the part stays as it was.
 */
export function editSheetXml(xml: string, givenEdits: readonly CellEdit[], styleFor?: StyleFor): EditedSheet {
  // A format the typing implies becomes a style of its own, made from the cell's style (found in the part).
  const edits = styleFor ? givenEdits.map((e) => (e.format === undefined ? e : { ...e, format: undefined, styleFrom: styleFor, wanted: e.format })) : givenEdits;
  // Rows are found in one pass; cells only inside the rows that hold edits (a large sheet has millions).
  const elements = findElements(xml, (qname, depth) => {
    const local = qname.slice(qname.indexOf(':') + 1);
    return (depth === 1 && (local === 'sheetData' || local === 'dimension')) || (depth === 2 && local === 'row');
  });
  const sheetData = elements.find((e) => e.localName === 'sheetData' && e.depth === 1);
  if (!sheetData) throw new Error('工作表缺少单元格数据');
  const prefix = sheetData.qname.includes(':') ? `${sheetData.qname.slice(0, sheetData.qname.indexOf(':'))}:` : '';
  const rows = rowsOf(xml, elements, sheetData);
  const editedRows = new Set(edits.map((e) => e.r));
  const formulas: XmlElementRange[] = [];
  for (const row of rows) if (editedRows.has(row.r)) formulas.push(...cellsOf(xml, row));
  const formulaIn = (cell: XmlElementRange) => formulas.find((f) => f.start > cell.start && f.end <= cell.end);
  let allCells = false;
  /** Every row's cells and formulas, for handing a shared formula on (found once, when first needed). */
  const everyCell = () => {
    if (!allCells) {
      allCells = true;
      for (const row of rows) if (!editedRows.has(row.r)) formulas.push(...cellsOf(xml, row));
    }
    return formulas;
  };

  const out: TextEdit[] = [];
  const formulasRemoved: CellAddress[] = [];
  const edited = new Set(edits.map((e) => `${e.r}:${e.c}`));
  const byRow = new Map<number, CellEdit[]>();
  for (const edit of edits) {
    const list = byRow.get(edit.r);
    if (list) list.push(edit);
    else byRow.set(edit.r, [edit]);
  }
  const rowByNumber = new Map(rows.map((row) => [row.r, row]));
  const newRows: { r: number; markup: string }[] = [];

  for (const [r, rowEdits] of [...byRow.entries()].sort((a, b) => a[0] - b[0])) {
    rowEdits.sort((a, b) => a.c - b.c);
    const row = rowByNumber.get(r);
    if (!row) {
      const cells = rowEdits.filter((e) => !isEmptyContent(e)).map((e) => cellMarkup(`${prefix}c`, [['r', address(e.r, e.c)]], contentOf(e, []), prefix));
      if (cells.length) newRows.push({ r, markup: `<${prefix}row r="${r + 1}">${cells.join('')}</${prefix}row>` });
      continue;
    }
    if (row.unaddressed) {
      // Cells placed by their order alone: the whole row is written again with addresses.
      out.push(rewriteRow(xml, row, rowEdits, prefix, formulaIn, formulasRemoved));
      continue;
    }
    const inserts = new Map<number, string[]>();
    let lastColumn = -1;
    for (const edit of rowEdits) {
      const existing = row.cells.find((cell) => cell.c === edit.c);
      if (existing) {
        const formula = formulaIn(existing.el);
        if (formula) {
          formulasRemoved.push({ r: edit.r, c: edit.c });
          const handOver = handOverSharedFormula(xml, formula, { r: edit.r, c: edit.c }, rows, everyCell, edited);
          if (handOver) out.push(handOver);
        }
        out.push({ start: existing.el.start, end: existing.el.end, text: replacedCell(xml, existing.el, edit, prefix) });
        continue;
      }
      if (isEmptyContent(edit)) continue;
      const markup = cellMarkup(`${prefix}c`, [['r', address(edit.r, edit.c)]], contentOf(edit, []), prefix);
      const before = row.cells.find((cell) => cell.c > edit.c);
      const at = before ? before.el.start : -1;
      const list = inserts.get(at);
      if (list) list.push(markup);
      else inserts.set(at, [markup]);
      lastColumn = Math.max(lastColumn, edit.c);
    }
    for (const [at, markups] of inserts) {
      if (at >= 0) out.push({ start: at, end: at, text: markups.join('') });
      else out.push(...appendToRow(xml, row, markups.join(''), prefix));
    }
    if (lastColumn >= 0) {
      const spans = widenedSpans(xml, row, lastColumn);
      if (spans) out.push(spans);
    }
  }

  if (newRows.length) {
    for (const { r, markup } of newRows) {
      const before = rows.find((row) => row.r > r);
      if (before) out.push({ start: before.el.start, end: before.el.start, text: markup });
    }
    const tail = newRows.filter(({ r }) => !rows.some((row) => row.r > r)).map((n) => n.markup).join('');
    if (tail) {
      if (sheetData.selfClosing) {
        out.push({ start: sheetData.start, end: sheetData.end, text: `${xml.slice(sheetData.start, sheetData.end).replace(/\s*\/>$/, '>')}${tail}</${sheetData.qname}>` });
      } else {
        const close = xml.lastIndexOf('</', sheetData.end - 1);
        out.push({ start: close, end: close, text: tail });
      }
    }
  }

  const dimension = elements.find((e) => e.localName === 'dimension' && e.depth === 1);
  const grown = dimension && grownDimension(xml, dimension, edits.filter((e) => !isEmptyContent(e)));
  if (grown) out.push(grown);
  return { xml: spliceText(xml, mergeInsertions(out)), formulasRemoved };
}

/** Insertions at one point are joined, so that spliceText sees one edit per place. */
function mergeInsertions(edits: TextEdit[]): TextEdit[] {
  const byPlace = new Map<string, TextEdit>();
  const out: TextEdit[] = [];
  for (const e of edits) {
    if (e.start !== e.end) {
      out.push(e);
      continue;
    }
    const key = String(e.start);
    const prev = byPlace.get(key);
    if (prev) byPlace.set(key, { start: e.start, end: e.end, text: prev.text + e.text });
    else byPlace.set(key, e);
  }
  return out.concat([...byPlace.values()]);
}

function rowsOf(xml: string, elements: XmlElementRange[], sheetData: XmlElementRange): RowAt[] {
  const rows: RowAt[] = [];
  let number = 0;
  for (const e of elements) {
    if (e.depth !== 2 || e.localName !== 'row' || e.start < sheetData.start || e.end > sheetData.end) continue;
    const r = attributesOf(xml, e.start, e.openEnd).get('r');
    number = r !== undefined && /^\d+$/.test(r) ? Number(r) : number + 1;
    rows.push({ el: e, r: number - 1, cells: [], unaddressed: false });
  }
  return rows;
}

/** Fills in the row's cells (with their columns) and returns the formula elements inside them. */
function cellsOf(xml: string, row: RowAt): XmlElementRange[] {
  if (row.el.selfClosing) return [];
  const inner = xml.slice(row.el.openEnd, row.el.end - `</${row.el.qname}>`.length);
  const shift = (e: XmlElementRange): XmlElementRange => ({ ...e, start: e.start + row.el.openEnd, openEnd: e.openEnd + row.el.openEnd, end: e.end + row.el.openEnd, depth: e.depth + 2 });
  const found = findElements(`<x>${inner}</x>`, (qname, depth) => {
    const local = qname.slice(qname.indexOf(':') + 1);
    return (depth === 1 && local === 'c') || (depth === 2 && local === 'f');
  }).map((e) => shift({ ...e, start: e.start - 3, openEnd: e.openEnd - 3, end: e.end - 3 }));
  let column = -1;
  const formulas: XmlElementRange[] = [];
  for (const e of found) {
    if (e.depth === 4) {
      formulas.push(e);
      continue;
    }
    const ref = attributesOf(xml, e.start, e.openEnd).get('r');
    const m = ref ? /^\$?([A-Z]{1,3})\$?(\d+)$/.exec(ref) : null;
    if (m) column = columnIndex(m[1]!);
    else {
      column++;
      row.unaddressed = true;
    }
    row.cells.push({ el: e, c: column });
  }
  return formulas;
}

/** A cell element with the new value: attributes kept (style first of all) but the type and value metadata. */
function replacedCell(xml: string, cell: XmlElementRange, edit: CellEdit, prefix: string): string {
  const kept: [string, string][] = [];
  for (const [name, v] of attributesOf(xml, cell.start, cell.openEnd)) {
    if (!DROPPED_ATTRIBUTES.has(name)) kept.push([name, attribute(v)]);
  }
  return cellMarkup(cell.qname, kept, contentOf(edit, kept), prefix);
}

function rewriteRow(
  xml: string,
  row: RowAt,
  edits: CellEdit[],
  prefix: string,
  formulaIn: (cell: XmlElementRange) => XmlElementRange | undefined,
  formulasRemoved: CellAddress[],
): TextEdit {
  const pieces: { c: number; text: string }[] = [];
  for (const cell of row.cells) {
    const edit = edits.find((e) => e.c === cell.c);
    const attrs: [string, string][] = [['r', address(row.r, cell.c)]];
    for (const [name, v] of attributesOf(xml, cell.el.start, cell.el.openEnd)) {
      if (name !== 'r' && (!edit || !DROPPED_ATTRIBUTES.has(name))) attrs.push([name, attribute(v)]);
    }
    const open = `<${cell.el.qname}${attrs.map(([n, v]) => ` ${n}="${v}"`).join('')}`;
    if (!edit) {
      const body = cell.el.selfClosing ? '/>' : xml.slice(cell.el.openEnd - 1, cell.el.end);
      pieces.push({ c: cell.c, text: open + body });
      continue;
    }
    if (formulaIn(cell.el)) formulasRemoved.push({ r: row.r, c: cell.c });
    const kept = attrs.filter(([n]) => !DROPPED_ATTRIBUTES.has(n));
    pieces.push({ c: cell.c, text: cellMarkup(cell.el.qname, kept, contentOf(edit, kept), prefix) });
  }
  for (const edit of edits) {
    if (row.cells.some((cell) => cell.c === edit.c) || isEmptyContent(edit)) continue;
    pieces.push({ c: edit.c, text: cellMarkup(`${prefix}c`, [['r', address(edit.r, edit.c)]], contentOf(edit, []), prefix) });
  }
  pieces.sort((a, b) => a.c - b.c);
  const openTag = xml.slice(row.el.start, row.el.openEnd).replace(/\s*\/>$/, '>');
  return { start: row.el.start, end: row.el.end, text: `${openTag}${pieces.map((p) => p.text).join('')}</${row.el.qname}>` };
}

function appendToRow(xml: string, row: RowAt, markup: string, _prefix: string): TextEdit[] {
  if (row.el.selfClosing) {
    const open = xml.slice(row.el.start, row.el.end).replace(/\s*\/>$/, '>');
    return [{ start: row.el.start, end: row.el.end, text: `${open}${markup}</${row.el.qname}>` }];
  }
  const close = xml.lastIndexOf('</', row.el.end - 1);
  return [{ start: close, end: close, text: markup }];
}

/** A row's spans hint widened to a new cell's column (only the attribute's value changes). */
function widenedSpans(xml: string, row: RowAt, column: number): TextEdit | undefined {
  if (row.el.selfClosing) return undefined;
  const tag = xml.slice(row.el.start, row.el.openEnd);
  const m = /\sspans="(\d+):(\d+)"/.exec(tag);
  if (!m) return undefined;
  const lo = Math.min(Number(m[1]), column + 1);
  const hi = Math.max(Number(m[2]), column + 1);
  if (lo === Number(m[1]) && hi === Number(m[2])) return undefined;
  const start = row.el.start + m.index;
  return { start, end: start + m[0].length, text: ` spans="${lo}:${hi}"` };
}

function grownDimension(xml: string, dimension: XmlElementRange, edits: CellEdit[]): TextEdit | undefined {
  if (edits.length === 0) return undefined;
  const tag = xml.slice(dimension.start, dimension.openEnd);
  const m = /\sref="([^"]*)"/.exec(tag);
  if (!m) return undefined;
  const parts = /^([A-Z]{1,3})(\d+)(?::([A-Z]{1,3})(\d+))?$/.exec(m[1]!);
  if (!parts) return undefined;
  let r0 = Number(parts[2]) - 1;
  let c0 = columnIndex(parts[1]!);
  let r1 = parts[4] ? Number(parts[4]) - 1 : r0;
  let c1 = parts[3] ? columnIndex(parts[3]) : c0;
  const before = [r0, c0, r1, c1].join();
  for (const e of edits) {
    r0 = Math.min(r0, e.r);
    c0 = Math.min(c0, e.c);
    r1 = Math.max(r1, e.r);
    c1 = Math.max(c1, e.c);
  }
  if ([r0, c0, r1, c1].join() === before) return undefined;
  const start = dimension.start + m.index;
  const ref = r0 === r1 && c0 === c1 ? address(r0, c0) : `${address(r0, c0)}:${address(r1, c1)}`;
  return { start, end: start + m[0].length, text: ` ref="${ref}"` };
}

/**
 * A shared formula is written once, in its first cell; the others refer to it by group. When
 * that first cell is overwritten, the next cell of the group still in place takes the formula,
 * moved to its own position, and the group's range.
 */
function handOverSharedFormula(
  xml: string,
  formula: XmlElementRange,
  at: CellAddress,
  rows: RowAt[],
  everyCell: () => XmlElementRange[],
  edited: Set<string>,
): TextEdit | undefined {
  const formulas = everyCell();
  const attrs = attributesOf(xml, formula.start, formula.openEnd);
  if (attrs.get('t') !== 'shared' || formula.selfClosing || attrs.get('si') === undefined) return undefined;
  const si = attrs.get('si');
  const text = decodeXmlEntities(xml.slice(formula.openEnd, formula.end - `</${formula.qname}>`.length));
  const members: { r: number; c: number; f: XmlElementRange }[] = [];
  for (const row of rows) {
    for (const cell of row.cells) {
      if (edited.has(`${row.r}:${cell.c}`)) continue;
      const f = formulas.find((candidate) => candidate.start > cell.el.start && candidate.end <= cell.el.end);
      if (!f || f === formula) continue;
      const fa = attributesOf(xml, f.start, f.openEnd);
      if (fa.get('t') === 'shared' && fa.get('si') === si) members.push({ r: row.r, c: cell.c, f });
    }
  }
  const next = members[0];
  if (!next) return undefined;
  const r0 = Math.min(...members.map((m) => m.r));
  const r1 = Math.max(...members.map((m) => m.r));
  const c0 = Math.min(...members.map((m) => m.c));
  const c1 = Math.max(...members.map((m) => m.c));
  const ref = r0 === r1 && c0 === c1 ? address(r0, c0) : `${address(r0, c0)}:${address(r1, c1)}`;
  const moved = shiftFormula(text, next.r - at.r, next.c - at.c);
  const escaped = moved.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  return { start: next.f.start, end: next.f.end, text: `<${next.f.qname} t="shared" ref="${ref}" si="${si}">${escaped}</${next.f.qname}>` };
}

function columnIndex(letters: string): number {
  let n = 0;
  for (let k = 0; k < letters.length; k++) n = n * 26 + (letters.charCodeAt(k) - 64);
  return n - 1;
}

export function address(r: number, c: number): string {
  let s = '';
  for (let n = c + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(((n - 1) % 26) + 65) + s;
  return `${s}${r + 1}`;
}
