import { SSF } from '@e965/xlsx';
import type { FormulaNode } from './parseFormula';
import { isBlock, type Evaluator } from './evaluate';
import { CalcError, compareValues, DIV0, finite, isError, NA, NUM, numberOfText, REF, toBoolean, toNumber, toText, VALUE, type BlockRef, type Scalar } from './values';

/** A function: its argument trees (evaluated as it needs them, so IF takes one branch) → its value. */
type Fn = (args: readonly FormulaNode[], ev: Evaluator) => Scalar;

const arity = (args: readonly FormulaNode[], min: number, max: number) => args.length >= min && args.length <= max;

/** A function of numbers from blocks and values (SUM, AVERAGE …). */
const aggregate =
  (of: (xs: number[]) => number | CalcError): Fn =>
  (args, ev) => {
    if (args.length === 0) return VALUE;
    const xs = ev.numbers(args);
    return isError(xs) ? xs : of(xs);
  };

/** A function of fixed numeric arguments. */
const numeric =
  (min: number, max: number, of: (...xs: number[]) => number | CalcError): Fn =>
  (args, ev) => {
    if (!arity(args, min, max)) return VALUE;
    const xs: number[] = [];
    for (const a of args) {
      const n = toNumber(ev.value(a));
      if (isError(n)) return n;
      xs.push(n);
    }
    const out = of(...xs);
    return isError(out) ? out : finite(out);
  };

/** A function of fixed text arguments (numbers given as their General text). */
const textual =
  (min: number, max: number, of: (...xs: string[]) => Scalar): Fn =>
  (args, ev) => {
    if (!arity(args, min, max)) return VALUE;
    const xs: string[] = [];
    for (const a of args) {
      const t = toText(ev.value(a));
      if (isError(t)) return t;
      xs.push(t);
    }
    return of(...xs);
  };

const roundTo = (x: number, digits: number, how: (v: number) => number) => {
  const f = 10 ** Math.trunc(digits);
  // Scaled by a power of ten, x may land a hair off the half; correct that before rounding.
  const scaled = Number((Math.abs(x) * f).toPrecision(15));
  return (Math.sign(x) * how(scaled)) / f;
};

/** A criterion of COUNTIF and its kin → a test of one cell value. */
function criterion(c: Scalar): (v: Scalar) => boolean {
  if (typeof c === 'number') return (v) => typeof v === 'number' ? v === c : typeof v === 'string' && numberOfText(v) === c;
  if (typeof c === 'boolean') return (v) => v === c;
  if (c === null) return (v) => v === null || v === '';
  if (isError(c)) return (v) => isError(v) && v.code === c.code;
  const m = /^(<=|>=|<>|<|>|=)?([\s\S]*)$/.exec(c)!;
  const op = m[1] ?? '=';
  const rest = m[2]!;
  const n = numberOfText(rest);
  if (n !== undefined) {
    return (v) => {
      const x = typeof v === 'number' ? v : typeof v === 'string' && op === '=' ? numberOfText(v) : undefined;
      if (x === undefined) return op === '<>';
      return op === '=' ? x === n : op === '<>' ? x !== n : op === '<' ? x < n : op === '>' ? x > n : op === '<=' ? x <= n : x >= n;
    };
  }
  if (op === '=' || op === '<>') {
    if (rest === '') return op === '=' ? (v) => v === null || v === '' : (v) => v !== null && v !== '';
    const pattern = wildcard(rest);
    return (v) => {
      const hit = typeof v === 'string' && pattern.test(v);
      return op === '=' ? hit : !hit;
    };
  }
  return (v) => {
    if (typeof v !== 'string') return false;
    const d = compareValues(v, rest);
    return op === '<' ? d < 0 : op === '>' ? d > 0 : op === '<=' ? d <= 0 : d >= 0;
  };
}

function wildcard(text: string): RegExp {
  let source = '';
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (ch === '~' && i + 1 < text.length) source += escapeRegExp(text[++i]!);
    else if (ch === '*') source += '[\\s\\S]*';
    else if (ch === '?') source += '[\\s\\S]';
    else source += escapeRegExp(ch);
  }
  return new RegExp(`^${source}$`, 'i');
}

const escapeRegExp = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** A block argument, or undefined when the argument is no reference. */
function blockOf(ev: Evaluator, node: FormulaNode | undefined): BlockRef | undefined {
  if (!node) return undefined;
  const v = ev.node(node);
  return isBlock(v) ? v : undefined;
}

/** Cells of a block paired by position with another of the same shape (the sum range of SUMIF). */
function conditional(kind: 'count' | 'sum' | 'average'): Fn {
  return (args, ev) => {
    // COUNTIF(range, criterion), SUMIF(range, criterion, [sum range]), COUNTIFS(range, crit, …), SUMIFS(sum, range, crit, …)
    const many = args.length > 3 || (kind === 'count' && args.length > 2);
    let target: BlockRef | undefined;
    const pairs: [BlockRef, (v: Scalar) => boolean][] = [];
    if (!many) {
      const range = blockOf(ev, args[0]);
      if (!range || args.length < 2) return VALUE;
      pairs.push([range, criterion(ev.value(args[1]!))]);
      target = kind === 'count' ? undefined : (blockOf(ev, args[2]) ?? range);
      if (target) target = { ...target, r1: target.r0 + (range.r1 - range.r0), c1: target.c0 + (range.c1 - range.c0) };
    } else {
      const start = kind === 'count' ? 0 : 1;
      if (kind !== 'count') target = blockOf(ev, args[0]);
      if ((args.length - start) % 2 !== 0) return VALUE;
      for (let i = start; i < args.length; i += 2) {
        const range = blockOf(ev, args[i]);
        if (!range) return VALUE;
        pairs.push([range, criterion(ev.value(args[i + 1]!))]);
      }
    }
    const first = pairs[0]![0];
    const rows = first.r1 - first.r0;
    const cols = first.c1 - first.c0;
    const { rows: extentRows, cols: extentCols } = ev.ctx.extent(first.sheet);
    const lastRow = Math.min(rows, extentRows - 1 - first.r0);
    const lastCol = Math.min(cols, extentCols - 1 - first.c0);
    let count = 0;
    let sum = 0;
    for (let i = 0; i <= lastRow; i++) {
      ev.ctx.step(lastCol + 1);
      for (let j = 0; j <= lastCol; j++) {
        let hit = true;
        for (const [range, test] of pairs) {
          if (!test(ev.ctx.cell(range.sheet, range.r0 + i, range.c0 + j))) {
            hit = false;
            break;
          }
        }
        if (!hit) continue;
        if (target) {
          const v = ev.ctx.cell(target.sheet, target.r0 + i, target.c0 + j);
          if (isError(v)) return v;
          if (typeof v !== 'number') continue;
          sum += v;
        }
        count++;
      }
    }
    if (kind === 'count') return count;
    if (kind === 'sum') return sum;
    return count === 0 ? DIV0 : sum / count;
  };
}

/** VLOOKUP / HLOOKUP: the key searched in the block's first column (row), the value from the given one. */
function lookup(vertical: boolean): Fn {
  return (args, ev) => {
    if (!arity(args, 3, 4)) return VALUE;
    const key = ev.value(args[0]!);
    if (isError(key)) return key;
    const table = blockOf(ev, args[1]);
    if (!table) return VALUE;
    const index = toNumber(ev.value(args[2]!));
    if (isError(index)) return index;
    const exact = args[3] ? toBoolean(ev.value(args[3])) === false : false;
    const span = vertical ? table.c1 - table.c0 + 1 : table.r1 - table.r0 + 1;
    if (index < 1) return VALUE;
    if (index > span) return REF;
    const { rows, cols } = ev.ctx.extent(table.sheet);
    const length = vertical ? Math.min(table.r1, rows - 1) - table.r0 + 1 : Math.min(table.c1, cols - 1) - table.c0 + 1;
    const at = (i: number) => (vertical ? ev.ctx.cell(table.sheet, table.r0 + i, table.c0) : ev.ctx.cell(table.sheet, table.r0, table.c0 + i));
    const found = findKey(ev, key, Math.max(0, length), at, exact ? 0 : 1);
    if (found < 0) return NA;
    const k = Math.trunc(index) - 1;
    return vertical ? ev.ctx.cell(table.sheet, table.r0 + found, table.c0 + k) : ev.ctx.cell(table.sheet, table.r0 + k, table.c0 + found);
  };
}

/** Where a key stands among `length` values: exact (0, wildcards in texts), or the last not above it (1), or not below it (-1). */
function findKey(ev: Evaluator, key: Scalar, length: number, at: (i: number) => Scalar, mode: number): number {
  ev.ctx.step(length);
  if (mode === 0) {
    const test = typeof key === 'string' ? criterion(`=${key}`) : (v: Scalar) => !isError(v) && v !== null && compareValues(v, key as Exclude<Scalar, CalcError>) === 0;
    for (let i = 0; i < length; i++) if (test(at(i))) return i;
    return -1;
  }
  let best = -1;
  for (let i = 0; i < length; i++) {
    const v = at(i);
    if (v === null || isError(v) || typeof v !== typeof key) continue;
    const d = compareValues(v, key as Exclude<Scalar, CalcError>);
    if (d === 0) return i;
    if ((mode > 0 && d < 0) || (mode < 0 && d > 0)) best = i;
    else break;
  }
  return best;
}

const MS_PER_DAY = 86_400_000;
const EPOCH = Date.UTC(1899, 11, 30);

/** The serial number of a date, with the leap day of 1900 the format counts. */
function serialOfDate(y: number, m: number, d: number): number {
  const year = y < 1900 ? y + 1900 : y;
  const serial = Math.round((Date.UTC(year, m - 1, d) - EPOCH) / MS_PER_DAY);
  return serial < 61 ? serial - 1 : serial;
}

function dateParts(serial: number): { y: number; m: number; d: number } | CalcError {
  if (serial < 0) return NUM;
  const parsed = SSF.parse_date_code(serial) as { y: number; m: number; d: number } | null;
  return parsed ?? NUM;
}

function datePart(part: 'y' | 'm' | 'd'): Fn {
  return (args, ev) => {
    if (!arity(args, 1, 1)) return VALUE;
    const n = toNumber(ev.value(args[0]!));
    if (isError(n)) return n;
    const p = dateParts(n);
    return isError(p) ? p : p[part];
  };
}

function nth(kind: 'large' | 'small'): Fn {
  return (args, ev) => {
    if (!arity(args, 2, 2)) return VALUE;
    const xs = ev.numbers([args[0]!]);
    if (isError(xs)) return xs;
    const k = toNumber(ev.value(args[1]!));
    if (isError(k)) return k;
    const sorted = xs.sort((a, b) => (kind === 'large' ? b - a : a - b));
    return k < 1 || k > sorted.length ? NUM : sorted[Math.ceil(k) - 1]!;
  };
}

function logical(of: (values: boolean[]) => boolean): Fn {
  return (args, ev) => {
    if (args.length === 0) return VALUE;
    const values: boolean[] = [];
    for (const a of args) {
      const v = ev.node(a);
      if (isBlock(v)) {
        for (const x of ev.cells(v)) {
          if (isError(x)) return x;
          if (typeof x === 'boolean' || typeof x === 'number') values.push(Boolean(x));
        }
      } else {
        const b = toBoolean(v);
        if (isError(b)) return b;
        values.push(b);
      }
    }
    return values.length ? of(values) : VALUE;
  };
}

export const FUNCTIONS: Record<string, Fn> = {
  SUM: aggregate((xs) => finite(xs.reduce((a, b) => a + b, 0))),
  AVERAGE: aggregate((xs) => (xs.length ? finite(xs.reduce((a, b) => a + b, 0) / xs.length) : DIV0)),
  MIN: aggregate((xs) => (xs.length ? xs.reduce((a, b) => Math.min(a, b)) : 0)),
  MAX: aggregate((xs) => (xs.length ? xs.reduce((a, b) => Math.max(a, b)) : 0)),
  PRODUCT: aggregate((xs) => finite(xs.reduce((a, b) => a * b, 1))),
  MEDIAN: aggregate((xs) => {
    if (!xs.length) return NUM;
    const s = xs.sort((a, b) => a - b);
    const m = s.length >> 1;
    return s.length % 2 ? s[m]! : (s[m - 1]! + s[m]!) / 2;
  }),
  COUNT: (args, ev) => {
    let n = 0;
    for (const a of args) {
      const v = ev.node(a);
      if (isBlock(v)) {
        for (const x of ev.cells(v)) if (typeof x === 'number') n++;
      } else if (typeof v === 'number' || typeof v === 'boolean' || (typeof v === 'string' && numberOfText(v) !== undefined)) n++;
    }
    return n;
  },
  COUNTA: (args, ev) => {
    let n = 0;
    for (const a of args) {
      const v = ev.node(a);
      if (isBlock(v)) {
        for (const x of ev.cells(v)) if (x !== null) n++;
      } else if (a.k !== 'name' || a.v !== '') n++;
    }
    return n;
  },
  COUNTBLANK: (args, ev) => {
    const b = blockOf(ev, args[0]);
    if (!b || args.length !== 1) return VALUE;
    let filled = 0;
    for (const x of ev.cells(b)) if (x !== null && x !== '') filled++;
    return (b.r1 - b.r0 + 1) * (b.c1 - b.c0 + 1) - filled;
  },
  COUNTIF: conditional('count'),
  COUNTIFS: conditional('count'),
  SUMIF: conditional('sum'),
  SUMIFS: conditional('sum'),
  AVERAGEIF: conditional('average'),
  AVERAGEIFS: conditional('average'),
  SUMPRODUCT: (args, ev) => {
    const blocks = args.map((a) => blockOf(ev, a));
    if (!blocks.length || blocks.some((b) => !b)) return VALUE;
    const first = blocks[0]!;
    const h = first.r1 - first.r0;
    const w = first.c1 - first.c0;
    if (blocks.some((b) => b!.r1 - b!.r0 !== h || b!.c1 - b!.c0 !== w)) return VALUE;
    const { rows, cols } = ev.ctx.extent(first.sheet);
    let sum = 0;
    for (let i = 0; i <= Math.min(h, rows - 1 - first.r0); i++) {
      ev.ctx.step((w + 1) * blocks.length);
      for (let j = 0; j <= Math.min(w, cols - 1 - first.c0); j++) {
        let p = 1;
        for (const b of blocks) {
          const v = ev.ctx.cell(b!.sheet, b!.r0 + i, b!.c0 + j);
          if (isError(v)) return v;
          p *= typeof v === 'number' ? v : 0;
        }
        sum += p;
      }
    }
    return finite(sum);
  },
  LARGE: nth('large'),
  SMALL: nth('small'),
  IF: (args, ev) => {
    if (!arity(args, 1, 3)) return VALUE;
    const test = toBoolean(ev.value(args[0]!));
    if (isError(test)) return test;
    if (test) return args[1] ? ev.value(args[1]) ?? 0 : true;
    return args[2] ? ev.value(args[2]) ?? 0 : false;
  },
  IFERROR: (args, ev) => {
    if (!arity(args, 2, 2)) return VALUE;
    const v = ev.value(args[0]!);
    return isError(v) ? ev.value(args[1]!) ?? 0 : v;
  },
  IFNA: (args, ev) => {
    if (!arity(args, 2, 2)) return VALUE;
    const v = ev.value(args[0]!);
    return isError(v) && v.code === '#N/A' ? ev.value(args[1]!) ?? 0 : v;
  },
  AND: logical((vs) => vs.every(Boolean)),
  OR: logical((vs) => vs.some(Boolean)),
  XOR: logical((vs) => vs.filter(Boolean).length % 2 === 1),
  NOT: (args, ev) => {
    if (!arity(args, 1, 1)) return VALUE;
    const b = toBoolean(ev.value(args[0]!));
    return isError(b) ? b : !b;
  },
  TRUE: () => true,
  FALSE: () => false,
  NA: () => NA,
  PI: () => Math.PI,
  ABS: numeric(1, 1, Math.abs),
  INT: numeric(1, 1, Math.floor),
  SQRT: numeric(1, 1, (x) => (x < 0 ? NUM : Math.sqrt(x))),
  EXP: numeric(1, 1, Math.exp),
  LN: numeric(1, 1, (x) => (x <= 0 ? NUM : Math.log(x))),
  LOG10: numeric(1, 1, (x) => (x <= 0 ? NUM : Math.log10(x))),
  SIGN: numeric(1, 1, Math.sign),
  POWER: numeric(2, 2, (x, y) => (x === 0 && y === 0 ? NUM : x ** y)),
  MOD: numeric(2, 2, (x, y) => (y === 0 ? DIV0 : x - y * Math.floor(x / y))),
  ROUND: numeric(1, 2, (x, d = 0) => roundTo(x, d, Math.round)),
  ROUNDUP: numeric(1, 2, (x, d = 0) => roundTo(x, d, Math.ceil)),
  ROUNDDOWN: numeric(1, 2, (x, d = 0) => roundTo(x, d, Math.floor)),
  TRUNC: numeric(1, 2, (x, d = 0) => roundTo(x, d, Math.floor)),
  DATE: numeric(3, 3, (y, m, d) => {
    const serial = serialOfDate(Math.trunc(y), Math.trunc(m), Math.trunc(d));
    return serial < 0 ? NUM : serial;
  }),
  YEAR: datePart('y'),
  MONTH: datePart('m'),
  DAY: datePart('d'),
  TODAY: () => {
    const now = new Date();
    return serialOfDate(now.getFullYear(), now.getMonth() + 1, now.getDate());
  },
  NOW: () => {
    const now = new Date();
    const day = serialOfDate(now.getFullYear(), now.getMonth() + 1, now.getDate());
    return day + (now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds()) / 86400;
  },
  LEN: textual(1, 1, (s) => s.length),
  LEFT: (args, ev) => cut(args, ev, (s, n) => s.slice(0, n)),
  RIGHT: (args, ev) => cut(args, ev, (s, n) => (n === 0 ? '' : s.slice(-n))),
  MID: (args, ev) => {
    if (!arity(args, 3, 3)) return VALUE;
    const s = toText(ev.value(args[0]!));
    const start = toNumber(ev.value(args[1]!));
    const n = toNumber(ev.value(args[2]!));
    if (isError(s)) return s;
    if (isError(start)) return start;
    if (isError(n)) return n;
    if (start < 1 || n < 0) return VALUE;
    return s.substr(Math.trunc(start) - 1, Math.trunc(n));
  },
  UPPER: textual(1, 1, (s) => s.toUpperCase()),
  LOWER: textual(1, 1, (s) => s.toLowerCase()),
  TRIM: textual(1, 1, (s) => s.trim().replace(/ {2,}/g, ' ')),
  EXACT: textual(2, 2, (a, b) => a === b),
  REPT: (args, ev) => {
    if (!arity(args, 2, 2)) return VALUE;
    const s = toText(ev.value(args[0]!));
    const n = toNumber(ev.value(args[1]!));
    if (isError(s)) return s;
    if (isError(n)) return n;
    if (n < 0 || s.length * n > 32767) return VALUE;
    return s.repeat(Math.trunc(n));
  },
  CONCATENATE: (args, ev) => joinTexts(args, ev),
  CONCAT: (args, ev) => joinTexts(args, ev),
  SUBSTITUTE: textual(3, 3, (s, from, to) => (from === '' ? s : s.split(from).join(to))),
  FIND: (args, ev) => locate(args, ev, false),
  SEARCH: (args, ev) => locate(args, ev, true),
  VALUE: textual(1, 1, (s) => numberOfText(s) ?? VALUE),
  TEXT: (args, ev) => {
    if (!arity(args, 2, 2)) return VALUE;
    const v = ev.value(args[0]!);
    const format = toText(ev.value(args[1]!));
    if (isError(v)) return v;
    if (isError(format)) return format;
    const n = typeof v === 'string' ? (numberOfText(v) ?? v) : toNumber(v);
    if (isError(n)) return n;
    try {
      return SSF.format(format, n);
    } catch {
      return VALUE;
    }
  },
  ISBLANK: (args, ev) => ev.value(args[0]!) === null,
  ISNUMBER: (args, ev) => typeof ev.value(args[0]!) === 'number',
  ISTEXT: (args, ev) => typeof ev.value(args[0]!) === 'string',
  ISLOGICAL: (args, ev) => typeof ev.value(args[0]!) === 'boolean',
  ISERROR: (args, ev) => isError(ev.value(args[0]!)),
  ISNA: (args, ev) => {
    const v = ev.value(args[0]!);
    return isError(v) && v.code === '#N/A';
  },
  ROW: (args, ev) => (args[0] ? (blockOf(ev, args[0])?.r0 ?? -1) + 1 || VALUE : ev.ctx.here.r + 1),
  COLUMN: (args, ev) => (args[0] ? (blockOf(ev, args[0])?.c0 ?? -1) + 1 || VALUE : ev.ctx.here.c + 1),
  ROWS: (args, ev) => {
    const b = blockOf(ev, args[0]);
    return b ? b.r1 - b.r0 + 1 : VALUE;
  },
  COLUMNS: (args, ev) => {
    const b = blockOf(ev, args[0]);
    return b ? b.c1 - b.c0 + 1 : VALUE;
  },
  CHOOSE: (args, ev) => {
    if (args.length < 2) return VALUE;
    const k = toNumber(ev.value(args[0]!));
    if (isError(k)) return k;
    const pick = args[Math.trunc(k)];
    return k < 1 || !pick ? VALUE : ev.value(pick);
  },
  VLOOKUP: lookup(true),
  HLOOKUP: lookup(false),
  MATCH: (args, ev) => {
    if (!arity(args, 2, 3)) return VALUE;
    const key = ev.value(args[0]!);
    if (isError(key)) return key;
    const b = blockOf(ev, args[1]);
    if (!b || (b.r0 !== b.r1 && b.c0 !== b.c1)) return NA;
    const mode = args[2] ? toNumber(ev.value(args[2])) : 1;
    if (isError(mode)) return mode;
    const { rows, cols } = ev.ctx.extent(b.sheet);
    const vertical = b.c0 === b.c1 && b.r0 !== b.r1;
    const length = vertical ? Math.min(b.r1, rows - 1) - b.r0 + 1 : Math.min(b.c1, cols - 1) - b.c0 + 1;
    const at = (i: number) => (vertical ? ev.ctx.cell(b.sheet, b.r0 + i, b.c0) : ev.ctx.cell(b.sheet, b.r0, b.c0 + i));
    const found = findKey(ev, key, Math.max(0, length), at, Math.sign(mode));
    return found < 0 ? NA : found + 1;
  },
  INDEX: (args, ev) => {
    if (!arity(args, 2, 3)) return VALUE;
    const b = blockOf(ev, args[0]);
    if (!b) return VALUE;
    const i = toNumber(ev.value(args[1]!));
    const j = args[2] ? toNumber(ev.value(args[2])) : 1;
    if (isError(i)) return i;
    if (isError(j)) return j;
    // A one-row block takes its single index as the column.
    const [row, col] = b.r0 === b.r1 && !args[2] ? [1, i] : [i, j];
    if (row < 1 || col < 1 || b.r0 + row - 1 > b.r1 || b.c0 + col - 1 > b.c1) return REF;
    return ev.ctx.cell(b.sheet, b.r0 + Math.trunc(row) - 1, b.c0 + Math.trunc(col) - 1);
  },
};

function cut(args: readonly FormulaNode[], ev: Evaluator, take: (s: string, n: number) => string): Scalar {
  if (!arity(args, 1, 2)) return VALUE;
  const s = toText(ev.value(args[0]!));
  const n = args[1] ? toNumber(ev.value(args[1])) : 1;
  if (isError(s)) return s;
  if (isError(n)) return n;
  return n < 0 ? VALUE : take(s, Math.trunc(n));
}

function joinTexts(args: readonly FormulaNode[], ev: Evaluator): Scalar {
  let out = '';
  for (const a of args) {
    const v = ev.node(a);
    const parts = isBlock(v) ? [...ev.cells(v)] : [v];
    for (const p of parts) {
      const t = toText(p);
      if (isError(t)) return t;
      out += t;
      if (out.length > 32767) return VALUE;
    }
  }
  return out;
}

function locate(args: readonly FormulaNode[], ev: Evaluator, loose: boolean): Scalar {
  if (!arity(args, 2, 3)) return VALUE;
  const needle = toText(ev.value(args[0]!));
  const hay = toText(ev.value(args[1]!));
  const start = args[2] ? toNumber(ev.value(args[2])) : 1;
  if (isError(needle)) return needle;
  if (isError(hay)) return hay;
  if (isError(start)) return start;
  if (start < 1 || start > hay.length + 1) return VALUE;
  const at = loose ? hay.slice(start - 1).search(wildcard(needle).source.replace(/^\^|\$$/g, '') ? new RegExp(wildcard(needle).source.replace(/^\^|\$$/g, ''), 'i') : /(?:)/) : hay.indexOf(needle, start - 1);
  if (at < 0) return VALUE;
  return loose ? at + start : at + 1;
}
