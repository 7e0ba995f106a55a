import { evaluateFormula, UnknownName, type CalcContext } from './evaluate';
import type { DefinedName } from '../reading/sheetLook';
import { FUNCTIONS } from './functions';
import { parseFormula, type FormulaNode } from './parseFormula';
import { NAME, REF, type Scalar } from './values';

/** What the calculation reads of one sheet. */
export interface CalcSheet {
  readonly name: string;
  /** The value held at a position (an edit over the file's), errors as CalcError; blank as null. */
  storedAt(r: number, c: number): Scalar;
  /** The formula at a position (typed or the file's), and whether the file holds its result. */
  formulaSourceAt(r: number, c: number): { text: string; cached: boolean } | undefined;
  /** Whether the user changed the position. */
  editedAt(r: number, c: number): boolean;
  /** One past the last row and column holding anything. */
  readonly extent: { rows: number; cols: number };
}

interface Result {
  v: Scalar;
  /** The value follows from an edited cell: a result the file stored is out of date. */
  edited: boolean;
}

/** Work one asked-for cell may take (cells read and nodes walked), including the cells it depends on. */
const STEPS_PER_CELL = 2_000_000;
/** Work all cells of one calculation may take: past it, cells show what the file stored. */
const STEPS_IN_ALL = 60_000_000;
/** Formula cells evaluated inside one another before the innermost is taken first, on a fresh stack. */
const MAX_NESTED_CELLS = 100;
/** Cells the calculation remembers results for. */
const MAX_REMEMBERED = 2_000_000;

class OutOfSteps extends Error {}
class TooDeep extends Error {
  constructor(readonly sheet: number, readonly r: number, readonly c: number) {
    super('too deep');
  }
}

const positionKey = (r: number, c: number) => r * 16_384 + c;

/**
 * Formula results of one workbook with its edits, computed when a cell asks (cells in view, a
 * search, a copy) and remembered. A formula whose result the file stores keeps that result unless
 * an edited cell feeds it; one without (files written by libraries that do not calculate) and
 * typed ones are computed. Bounded: a circular reference gives #REF!, long chains of cells are
 * taken innermost first instead of on one deep stack, and each cell (and the whole) has a budget of
 * work past which it shows what the file stored.
 */
export class WorkbookCalc {
  /** Per sheet (sheets may be added after the calculation is made): position → result. */
  private readonly results: Map<number, Result>[] = [];
  private readonly pending = new Set<string>();
  private stepsLeft = STEPS_IN_ALL;
  private cellSteps = 0;
  private remembered = 0;
  private nested = 0;

  constructor(
    private readonly sheets: readonly CalcSheet[],
    /** Whether any cell of the workbook was edited (without edits, stored results stand). */
    private readonly anyEdits: boolean,
    names: readonly DefinedName[] = [],
  ) {
    // Sheet-scoped names ("<sheet>:<name>") are looked up before the workbook's ("*:<name>").
    for (const n of names) this.names.set(`${n.sheet ?? '*'}:${n.name.toLowerCase()}`, n.formula.replace(/^=/, ''));
  }

  private readonly names = new Map<string, string>();

  /** What a name stands for as seen from a sheet: the sheet's own name, else the workbook's. */
  private nameTree(sheet: number, name: string): FormulaNode | undefined {
    const lower = name.toLowerCase();
    const text = this.names.get(`${sheet}:${lower}`) ?? this.names.get(`*:${lower}`);
    return text === undefined ? undefined : (parsed(text) ?? undefined);
  }

  private resultsOf(sheet: number): Map<number, Result> {
    return (this.results[sheet] ??= new Map());
  }

  /** The computed value at a position holding a formula; undefined when the stored value stands. */
  resultAt(sheet: number, r: number, c: number): Scalar | undefined {
    const source = this.sheets[sheet]?.formulaSourceAt(r, c);
    if (!source || (source.cached && !this.anyEdits) || this.stepsLeft <= 0) return undefined;
    this.cellSteps = STEPS_PER_CELL;
    const todo: [number, number, number][] = [[sheet, r, c]];
    try {
      while (todo.length) {
        const [s, rr, cc] = todo[todo.length - 1]!;
        try {
          this.value(s, rr, cc);
          todo.pop();
        } catch (error) {
          if (!(error instanceof TooDeep) || todo.length > 100_000) throw error;
          todo.push([error.sheet, error.r, error.c]);
        }
      }
    } catch (error) {
      // Out of work, or a stack that ran out on a formula nested past reason: the stored value stands.
      if (error instanceof OutOfSteps || error instanceof RangeError) return undefined;
      throw error;
    } finally {
      this.pending.clear();
      this.nested = 0;
    }
    return this.resultsOf(sheet).get(positionKey(r, c))?.v;
  }

  private value(sheet: number, r: number, c: number): Result {
    const source = this.sheets[sheet]!;
    const edited = source.editedAt(r, c);
    const formula = source.formulaSourceAt(r, c);
    if (!formula || (formula.cached && !this.anyEdits)) return { v: source.storedAt(r, c), edited };
    const key = positionKey(r, c);
    const known = this.resultsOf(sheet).get(key);
    if (known) return known;
    const id = `${sheet}:${key}`;
    if (this.pending.has(id)) return { v: REF, edited: false };
    if (this.nested >= MAX_NESTED_CELLS) throw new TooDeep(sheet, r, c);
    this.pending.add(id);
    this.nested++;
    let touched = edited;
    let v: Scalar;
    try {
      const tree = parsed(formula.text);
      // A typed formula this cannot read says so; the file's own keep what the file stored.
      if (!tree) v = formula.cached ? source.storedAt(r, c) : edited ? NAME : null;
      else {
        const ctx: CalcContext = {
          here: { sheet, r, c },
          sheetIndex: (name) => (name === undefined ? sheet : this.sheetIndex(name)),
          cell: (s, rr, cc) => {
            const got = this.value(s, rr, cc);
            if (got.edited) touched = true;
            return got.v;
          },
          extent: (s) => this.sheets[s]!.extent,
          step: (n) => this.step(n),
          name: (name) => this.nameTree(sheet, name),
        };
        try {
          v = evaluateFormula(tree, ctx);
        } catch (error) {
          if (!(error instanceof UnknownName)) throw error;
          // A name the workbook does not define (or that this cannot read): as a formula this cannot read.
          v = formula.cached ? source.storedAt(r, c) : edited ? NAME : null;
        }
        // A result the file stored stands while nothing edited feeds the formula.
        if (formula.cached && !touched) v = source.storedAt(r, c);
      }
    } finally {
      this.pending.delete(id);
      this.nested--;
    }
    const result = { v, edited: touched };
    if (this.remembered < MAX_REMEMBERED) {
      this.resultsOf(sheet).set(key, result);
      this.remembered++;
    }
    return result;
  }

  private sheetIndex(name: string): number {
    const lower = name.toLowerCase();
    return this.sheets.findIndex((s) => s.name.toLowerCase() === lower);
  }

  private step(n: number): void {
    this.cellSteps -= n;
    this.stepsLeft -= n;
    if (this.cellSteps < 0 || this.stepsLeft < 0) throw new OutOfSteps();
  }
}

const trees = new Map<string, FormulaNode | null>();

/** A formula's tree, or null when it uses what the calculation does not take on (it keeps its stored value). */
function parsed(text: string): FormulaNode | null {
  let tree = trees.get(text);
  if (tree !== undefined) return tree;
  try {
    tree = parseFormula(text);
    if (!supported(tree)) tree = null;
  } catch {
    tree = null;
  }
  // Shared formulas give each cell its own text: the cache is kept small.
  if (trees.size > 50_000) trees.clear();
  trees.set(text, tree);
  return tree;
}

function supported(node: FormulaNode): boolean {
  switch (node.k) {
    case 'call':
      return node.name in FUNCTIONS && node.args.every(supported);
    case 'name':
      // Defined names are looked up when evaluated (they differ from workbook to workbook).
      return true;
    case 'neg':
    case 'pct':
      return supported(node.a);
    case 'bin':
      return supported(node.a) && supported(node.b);
    default:
      return true;
  }
}

