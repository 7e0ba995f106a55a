import type { CellAddress, CellRange } from '../cellRange';

/** The selected block: the anchor where it began (the active cell) and the far corner. */
export interface Selection {
  anchor: CellAddress;
  focus: CellAddress;
}

export function single(cell: CellAddress): Selection {
  return { anchor: { ...cell }, focus: { ...cell } };
}

export function rangeOf(selection: Selection): CellRange {
  const { anchor: a, focus: f } = selection;
  return { s: { r: Math.min(a.r, f.r), c: Math.min(a.c, f.c) }, e: { r: Math.max(a.r, f.r), c: Math.max(a.c, f.c) } };
}

export interface Bounds {
  rows: number;
  cols: number;
  /** Whether a position holds a value (for Ctrl+arrows, which jump along filled cells). */
  filled: (r: number, c: number) => boolean;
  /** Hidden rows and columns are stepped over. */
  rowHidden: (r: number) => boolean;
  colHidden: (c: number) => boolean;
}

export type Step = 'up' | 'down' | 'left' | 'right';

const DELTA: Record<Step, [number, number]> = { up: [-1, 0], down: [1, 0], left: [0, -1], right: [0, 1] };

/** One cell on, over hidden rows and columns, stopping at the edges. */
export function stepFrom(cell: CellAddress, step: Step, bounds: Bounds): CellAddress {
  const [dr, dc] = DELTA[step];
  let { r, c } = cell;
  for (;;) {
    const nr = r + dr;
    const nc = c + dc;
    if (nr < 0 || nc < 0 || nr >= bounds.rows || nc >= bounds.cols) return { r, c };
    r = nr;
    c = nc;
    if (!(dr && bounds.rowHidden(r)) && !(dc && bounds.colHidden(c))) return { r, c };
  }
}

/**
 * Ctrl+arrow: from a filled cell whose neighbour is filled, to the last filled cell of the run;
 * otherwise to the next filled cell, or the edge when none follows.
 */
export function jumpFrom(cell: CellAddress, step: Step, bounds: Bounds): CellAddress {
  let at = cell;
  const next = stepFrom(at, step, bounds);
  if (next.r === at.r && next.c === at.c) return at;
  const inRun = bounds.filled(at.r, at.c) && bounds.filled(next.r, next.c);
  at = next;
  for (;;) {
    const after = stepFrom(at, step, bounds);
    if (after.r === at.r && after.c === at.c) return at;
    if (inRun ? !bounds.filled(after.r, after.c) : bounds.filled(at.r, at.c)) return at;
    at = after;
  }
}
