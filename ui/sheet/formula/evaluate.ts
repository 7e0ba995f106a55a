import type { FormulaNode } from './parseFormula';
import { FUNCTIONS } from './functions';
import { CalcError, compareValues, DIV0, finite, isError, NAME, REF, toNumber, toText, VALUE, type BlockRef, type Scalar } from './values';

/** What evaluating a formula needs of the workbook. */
export interface CalcContext {
  /** The sheet index of a name (the formula's own sheet when undefined), -1 when no sheet has it. */
  sheetIndex(name: string | undefined): number;
  /** A cell's value, formulas evaluated. */
  cell(sheet: number, r: number, c: number): Scalar;
  /** One past the last row and column holding anything: ranges are read no further. */
  extent(sheet: number): { rows: number; cols: number };
  /** Counts work; throws once the evaluation has taken its share. */
  step(n: number): void;
  /** The cell being evaluated. */
  readonly here: { sheet: number; r: number; c: number };
  /** What a defined name stands for, as seen from the formula's sheet; undefined for a name the workbook does not define. */
  name?(name: string): FormulaNode | undefined;
}

/** A formula uses a name the workbook does not define (or one this cannot read). */
export class UnknownName extends Error {}

/** Names standing for names, this deep at most (a loop of names ends here). */
const MAX_NAME_DEPTH = 16;

/** What a node gives: a value, or a block of cells for functions that take ranges. */
export type Evaluated = Scalar | BlockRef;

export const isBlock = (v: Evaluated): v is BlockRef => v !== null && typeof v === 'object' && !(v instanceof CalcError);

/** A formula's value. */
export function evaluateFormula(node: FormulaNode, ctx: CalcContext): Scalar {
  return new Evaluator(ctx).value(node);
}

export class Evaluator {
  private nameDepth = 0;

  constructor(readonly ctx: CalcContext) {}

  /** The node as a value or a block. */
  node(node: FormulaNode): Evaluated {
    this.ctx.step(1);
    switch (node.k) {
      case 'num':
      case 'str':
      case 'bool':
        return node.v;
      case 'err':
        return new CalcError(node.v);
      case 'ref': {
        const sheet = this.ctx.sheetIndex(node.sheet);
        if (sheet < 0) return REF;
        return { sheet, r0: node.r0, c0: node.c0, r1: node.r1, c1: node.c1 };
      }
      case 'name': {
        // An omitted argument reads as blank.
        if (node.v === '') return null;
        const tree = this.ctx.name?.(node.v);
        if (!tree) throw new UnknownName(node.v);
        if (this.nameDepth >= MAX_NAME_DEPTH) return REF;
        this.nameDepth++;
        try {
          return this.node(tree);
        } finally {
          this.nameDepth--;
        }
      }
      case 'neg': {
        const n = toNumber(this.value(node.a));
        return isError(n) ? n : -n;
      }
      case 'pct': {
        const n = toNumber(this.value(node.a));
        return isError(n) ? n : n / 100;
      }
      case 'bin':
        return this.binary(node.op, this.value(node.a), this.value(node.b));
      case 'call': {
        const fn = FUNCTIONS[node.name];
        if (!fn) return NAME;
        return fn(node.args, this);
      }
    }
  }

  /** The node as one value: a block gives the cell in the formula's row or column (or its only cell). */
  value(node: FormulaNode): Scalar {
    const v = this.node(node);
    return isBlock(v) ? this.single(v) : v;
  }

  single(b: BlockRef): Scalar {
    const { r, c } = this.ctx.here;
    if (b.r0 === b.r1 && b.c0 === b.c1) return this.ctx.cell(b.sheet, b.r0, b.c0);
    if (b.c0 === b.c1 && r >= b.r0 && r <= b.r1) return this.ctx.cell(b.sheet, r, b.c0);
    if (b.r0 === b.r1 && c >= b.c0 && c <= b.c1) return this.ctx.cell(b.sheet, b.r0, c);
    return VALUE;
  }

  /** Every cell of a block that may hold something, row by row (positions past the sheet's content are blank and skipped). */
  *cells(b: BlockRef): Generator<Scalar> {
    const { rows, cols } = this.ctx.extent(b.sheet);
    const r1 = Math.min(b.r1, rows - 1);
    const c1 = Math.min(b.c1, cols - 1);
    if (r1 >= b.r0 && c1 >= b.c0) this.ctx.step((r1 - b.r0 + 1) * (c1 - b.c0 + 1));
    for (let r = b.r0; r <= r1; r++) for (let c = b.c0; c <= c1; c++) yield this.ctx.cell(b.sheet, r, c);
  }

  /**
   * The values of arguments as aggregates read them: from blocks only numbers count (texts,
   * booleans and blanks are skipped), given directly every value that reads as a number;
   * the first error ends it.
   */
  numbers(args: readonly FormulaNode[]): number[] | CalcError {
    const out: number[] = [];
    for (const arg of args) {
      const v = this.node(arg);
      if (isBlock(v)) {
        for (const x of this.cells(v)) {
          if (typeof x === 'number') out.push(x);
          else if (isError(x)) return x;
        }
      } else if (v !== null) {
        const n = toNumber(v);
        if (isError(n)) return n;
        out.push(n);
      }
    }
    return out;
  }

  private binary(op: string, a: Scalar, b: Scalar): Scalar {
    if (isError(a)) return a;
    if (isError(b)) return b;
    switch (op) {
      case '&': {
        const x = toText(a);
        const y = toText(b);
        return isError(x) ? x : isError(y) ? y : x + y;
      }
      case '=':
      case '<>':
      case '<':
      case '>':
      case '<=':
      case '>=': {
        const d = compareValues(a, b);
        return op === '=' ? d === 0 : op === '<>' ? d !== 0 : op === '<' ? d < 0 : op === '>' ? d > 0 : op === '<=' ? d <= 0 : d >= 0;
      }
    }
    const x = toNumber(a);
    if (isError(x)) return x;
    const y = toNumber(b);
    if (isError(y)) return y;
    switch (op) {
      case '+':
        return finite(x + y);
      case '-':
        return finite(x - y);
      case '*':
        return finite(x * y);
      case '/':
        return y === 0 ? DIV0 : finite(x / y);
      case '^':
        if (x === 0 && y === 0) return new CalcError('#NUM!');
        return finite(x ** y);
    }
    return VALUE;
  }
}
