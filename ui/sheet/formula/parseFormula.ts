/*
 * Formula text (without its leading "=") → a tree the evaluator walks. The grammar is the
 * spreadsheet one: references (A1, $A$1, A1:B9, B:B, 3:3, 'Sheet one'!A1), numbers, texts,
 * TRUE/FALSE, error codes, function calls, the operators by their usual precedence
 * (":" then unary minus, "%", "^", "* /", "+ -", "&", comparisons) and parentheses.
 * Anything else (array constants, structured references, unions) is not taken on: the parser
 * throws and the cell keeps what the file stored.
 */

export type FormulaNode =
  | { k: 'num'; v: number }
  | { k: 'str'; v: string }
  | { k: 'bool'; v: boolean }
  | { k: 'err'; v: string }
  | { k: 'ref'; sheet?: string; r0: number; c0: number; r1: number; c1: number }
  | { k: 'neg'; a: FormulaNode }
  | { k: 'pct'; a: FormulaNode }
  | { k: 'bin'; op: BinaryOp; a: FormulaNode; b: FormulaNode }
  | { k: 'call'; name: string; args: FormulaNode[] }
  | { k: 'name'; v: string };

export type BinaryOp = '+' | '-' | '*' | '/' | '^' | '&' | '=' | '<>' | '<' | '>' | '<=' | '>=';

export class FormulaSyntaxError extends Error {}

export const LAST_ROW = 1_048_575;
export const LAST_COLUMN = 16_383;
/** Deeper nesting than this is refused rather than walked (the evaluator recurses over the tree). */
const MAX_NESTING = 200;
/** Long chains (=A1+A2+…) make deep trees without nesting. */
const MAX_TREE_DEPTH = 1000;
const ERROR_LITERALS = ['#NULL!', '#DIV/0!', '#VALUE!', '#REF!', '#NAME?', '#NUM!', '#N/A', '#GETTING_DATA', '#SPILL!', '#CALC!'];

type Token =
  | { t: 'num'; v: number }
  | { t: 'str'; v: string }
  | { t: 'err'; v: string }
  | { t: 'ref'; sheet?: string; text: string }
  | { t: 'word'; v: string }
  | { t: 'op'; v: string }
  | { t: 'end' };

const CELL = /^\$?([A-Za-z]{1,3})\$?([0-9]{1,7})$/;
const COLUMNS = /^\$?([A-Za-z]{1,3}):\$?([A-Za-z]{1,3})$/;
const ROWS = /^\$?([0-9]{1,7}):\$?([0-9]{1,7})$/;

function columnIndex(letters: string): number {
  let c = 0;
  for (const ch of letters.toUpperCase()) c = c * 26 + (ch.charCodeAt(0) - 64);
  return c - 1;
}

/** A reference's text → its block, or undefined when the text is no reference. */
function decodeReference(text: string): { r0: number; c0: number; r1: number; c1: number } | undefined {
  const parts = text.split(':');
  if (parts.length === 2) {
    const a = CELL.exec(parts[0]!);
    const b = CELL.exec(parts[1]!);
    if (a && b) {
      const [r0, r1] = [Number(a[2]) - 1, Number(b[2]) - 1];
      const [c0, c1] = [columnIndex(a[1]!), columnIndex(b[1]!)];
      return { r0: Math.min(r0, r1), c0: Math.min(c0, c1), r1: Math.max(r0, r1), c1: Math.max(c0, c1) };
    }
    const cols = COLUMNS.exec(text);
    if (cols) {
      const [c0, c1] = [columnIndex(cols[1]!), columnIndex(cols[2]!)];
      return { r0: 0, r1: LAST_ROW, c0: Math.min(c0, c1), c1: Math.max(c0, c1) };
    }
    const rows = ROWS.exec(text);
    if (rows) {
      const [r0, r1] = [Number(rows[1]) - 1, Number(rows[2]) - 1];
      return { r0: Math.min(r0, r1), r1: Math.max(r0, r1), c0: 0, c1: LAST_COLUMN };
    }
    return undefined;
  }
  const one = CELL.exec(text);
  if (!one) return undefined;
  const r = Number(one[2]) - 1;
  const c = columnIndex(one[1]!);
  return { r0: r, r1: r, c0: c, c1: c };
}

function inBounds(ref: { r0: number; c0: number; r1: number; c1: number }): boolean {
  return ref.r0 >= 0 && ref.c0 >= 0 && ref.r1 <= LAST_ROW && ref.c1 <= LAST_COLUMN;
}

function tokenize(text: string): Token[] {
  const out: Token[] = [];
  let i = 0;
  const n = text.length;
  while (i < n) {
    const ch = text[i]!;
    if (ch === ' ' || ch === '\n' || ch === '\r' || ch === '\t') {
      i++;
      continue;
    }
    if (ch === '"') {
      let v = '';
      i++;
      for (;;) {
        if (i >= n) throw new FormulaSyntaxError('unclosed text');
        if (text[i] === '"') {
          if (text[i + 1] === '"') {
            v += '"';
            i += 2;
            continue;
          }
          i++;
          break;
        }
        v += text[i++];
      }
      out.push({ t: 'str', v });
      continue;
    }
    if (ch === '#') {
      const code = ERROR_LITERALS.find((e) => text.startsWith(e, i) || text.slice(i, i + e.length).toUpperCase() === e);
      if (!code) throw new FormulaSyntaxError('unknown error literal');
      out.push({ t: 'err', v: code });
      i += code.length;
      continue;
    }
    if (ch === "'") {
      // A quoted sheet name: 'It''s'!A1
      let name = '';
      i++;
      for (;;) {
        if (i >= n) throw new FormulaSyntaxError('unclosed sheet name');
        if (text[i] === "'") {
          if (text[i + 1] === "'") {
            name += "'";
            i += 2;
            continue;
          }
          i++;
          break;
        }
        name += text[i++];
      }
      if (text[i] !== '!') throw new FormulaSyntaxError('a quoted name that is no sheet');
      i++;
      const m = matchAt(SHEET_REFERENCE, text, i);
      if (!m) throw new FormulaSyntaxError('a sheet without reference');
      out.push({ t: 'ref', sheet: name, text: m });
      i += m.length;
      continue;
    }
    const num = matchAt(NUMBER, text, i);
    if (num) {
      // "3:5" is a block of rows, not a number.
      const rows = matchAt(ROW_SPAN, text, i);
      if (rows && decodeReference(rows)) {
        out.push({ t: 'ref', text: rows });
        i += rows.length;
        continue;
      }
      out.push({ t: 'num', v: Number(num) });
      i += num.length;
      continue;
    }
    const word = matchAt(WORD, text, i);
    if (word) {
      let w = word;
      i += w.length;
      if (text[i] === '!') {
        // An unquoted sheet name.
        i++;
        const m = matchAt(SHEET_REFERENCE, text, i);
        if (!m) throw new FormulaSyntaxError('a sheet without reference');
        out.push({ t: 'ref', sheet: w, text: m });
        i += m.length;
        continue;
      }
      if (text[i] === ':') {
        // A1:B2 or B:B, read as one reference.
        const m = matchAt(SPAN_END, text, i);
        if (m && decodeReference(w + m)) {
          out.push({ t: 'ref', text: w + m });
          i += m.length;
          continue;
        }
      }
      if (decodeReference(w) && text[i] !== '(') {
        out.push({ t: 'ref', text: w });
        continue;
      }
      w = w.replace(/^_xlfn\.|^_xlws\./i, '');
      out.push({ t: 'word', v: w });
      continue;
    }
    const two = text.slice(i, i + 2);
    if (two === '<>' || two === '<=' || two === '>=') {
      out.push({ t: 'op', v: two });
      i += 2;
      continue;
    }
    if ('+-*/^&=<>%(),;:'.includes(ch)) {
      out.push({ t: 'op', v: ch === ';' ? ',' : ch });
      i++;
      continue;
    }
    throw new FormulaSyntaxError(`unexpected ${ch}`);
  }
  out.push({ t: 'end' });
  return out;
}

const NUMBER = /(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?/y;
const ROW_SPAN = /\$?[0-9]+:\$?[0-9]+/y;
const WORD = /[$A-Za-z_\\\u0080-\uffff][$A-Za-z0-9_.\\\u0080-\uffff]*/y;
const SHEET_REFERENCE = /[$A-Za-z0-9:]+/y;
const SPAN_END = /:\$?[A-Za-z]{0,3}\$?[0-9]{0,7}/y;

/** A sticky pattern's match at `at`. */
function matchAt(pattern: RegExp, text: string, at: number): string | undefined {
  pattern.lastIndex = at;
  return pattern.exec(text)?.[0];
}

const COMPARISONS = new Set(['=', '<>', '<', '>', '<=', '>=']);

export function parseFormula(text: string): FormulaNode {
  if (text.length > 8192) throw new FormulaSyntaxError('a formula longer than the format allows');
  const tokens = tokenize(text);
  let at = 0;
  let depth = 0;
  const peek = () => tokens[at]!;
  const isOp = (v: string) => {
    const t = peek();
    return t.t === 'op' && t.v === v;
  };
  const expect = (v: string) => {
    if (!isOp(v)) throw new FormulaSyntaxError(`expected ${v}`);
    at++;
  };

  const comparison = (): FormulaNode => {
    let a = concat();
    for (;;) {
      const t = peek();
      if (t.t !== 'op' || !COMPARISONS.has(t.v)) return a;
      at++;
      a = { k: 'bin', op: t.v as BinaryOp, a, b: concat() };
    }
  };
  const concat = (): FormulaNode => {
    let a = additive();
    while (isOp('&')) {
      at++;
      a = { k: 'bin', op: '&', a, b: additive() };
    }
    return a;
  };
  const additive = (): FormulaNode => {
    let a = multiplicative();
    while (isOp('+') || isOp('-')) {
      const op = (peek() as { v: BinaryOp }).v;
      at++;
      a = { k: 'bin', op, a, b: multiplicative() };
    }
    return a;
  };
  const multiplicative = (): FormulaNode => {
    let a = power();
    while (isOp('*') || isOp('/')) {
      const op = (peek() as { v: BinaryOp }).v;
      at++;
      a = { k: 'bin', op, a, b: power() };
    }
    return a;
  };
  const power = (): FormulaNode => {
    let a = percent();
    while (isOp('^')) {
      at++;
      a = { k: 'bin', op: '^', a, b: percent() };
    }
    return a;
  };
  const percent = (): FormulaNode => {
    let a = unary();
    while (isOp('%')) {
      at++;
      a = { k: 'pct', a };
    }
    return a;
  };
  const unary = (): FormulaNode => {
    if (isOp('-') || isOp('+')) {
      const minus = isOp('-');
      at++;
      if (++depth > MAX_NESTING) throw new FormulaSyntaxError('nested too deep');
      try {
        const a = unary();
        return minus ? { k: 'neg', a } : a;
      } finally {
        depth--;
      }
    }
    return primary();
  };
  const primary = (): FormulaNode => {
    if (++depth > MAX_NESTING) throw new FormulaSyntaxError('nested too deep');
    try {
      const t = peek();
      at++;
      switch (t.t) {
        case 'num':
          return { k: 'num', v: t.v };
        case 'str':
          return { k: 'str', v: t.v };
        case 'err':
          return { k: 'err', v: t.v };
        case 'ref': {
          const ref = decodeReference(t.text);
          if (!ref) throw new FormulaSyntaxError('not a reference');
          if (!inBounds(ref)) return { k: 'err', v: '#REF!' };
          return { k: 'ref', sheet: t.sheet, ...ref };
        }
        case 'word': {
          const upper = t.v.toUpperCase();
          if (isOp('(')) {
            at++;
            const args: FormulaNode[] = [];
            if (!isOp(')')) {
              for (;;) {
                // An empty argument (IF(a,,b)) counts as blank.
                args.push(isOp(',') || isOp(')') ? { k: 'name', v: '' } : comparison());
                if (isOp(',')) {
                  at++;
                  continue;
                }
                break;
              }
            }
            expect(')');
            return { k: 'call', name: upper, args };
          }
          if (upper === 'TRUE' || upper === 'FALSE') return { k: 'bool', v: upper === 'TRUE' };
          return { k: 'name', v: t.v };
        }
        case 'op':
          if (t.v === '(') {
            const inner = comparison();
            expect(')');
            return inner;
          }
          throw new FormulaSyntaxError(`unexpected ${t.v}`);
        default:
          throw new FormulaSyntaxError('unexpected end');
      }
    } finally {
      depth--;
    }
  };

  const tree = comparison();
  if (peek().t !== 'end') throw new FormulaSyntaxError('text after the formula');
  if (treeDepth(tree) > MAX_TREE_DEPTH) throw new FormulaSyntaxError('nested too deep');
  return tree;
}

function treeDepth(node: FormulaNode): number {
  switch (node.k) {
    case 'neg':
    case 'pct':
      return 1 + treeDepth(node.a);
    case 'bin':
      // Chains of one operator lean left: walked without recursion on that side.
      return 1 + Math.max(treeDepth(node.a), treeDepth(node.b));
    case 'call':
      return 1 + node.args.reduce((m, a) => Math.max(m, treeDepth(a)), 0);
    default:
      return 1;
  }
}
