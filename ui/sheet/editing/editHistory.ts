import type { CellInput } from './cellInput';

/** Edited cells of one sheet: position key → what was typed. */
export type EditMap = ReadonlyMap<number, CellInput>;

/** The edits of every sheet at one moment; `version` names the moment (a save remembers it). */
export interface EditState {
  readonly edits: readonly EditMap[];
  readonly version: number;
  /** The sheet the change that led here was made on. */
  readonly sheet: number;
}

export interface EditHistory {
  readonly past: readonly EditState[];
  readonly present: EditState;
  readonly future: readonly EditState[];
  readonly lastVersion: number;
}

/** Changes kept for undo. */
const MAX_UNDO = 200;

export function startHistory(sheets: number): EditHistory {
  return { past: [], present: { edits: Array.from({ length: sheets }, () => new Map()), version: 0, sheet: 0 }, future: [], lastVersion: 0 };
}

/** A change of one sheet's edits: undoable, and the redo list goes. */
export function recordChange(history: EditHistory, sheet: number, edits: EditMap): EditHistory {
  const version = history.lastVersion + 1;
  const next = history.present.edits.map((e, k) => (k === sheet ? edits : e));
  return {
    past: [...history.past.slice(-(MAX_UNDO - 1)), history.present],
    present: { edits: next, version, sheet },
    future: [],
    lastVersion: version,
  };
}

export function undo(history: EditHistory): EditHistory {
  const previous = history.past.at(-1);
  if (!previous) return history;
  return { ...history, past: history.past.slice(0, -1), present: previous, future: [history.present, ...history.future] };
}

export function redo(history: EditHistory): EditHistory {
  const [next, ...rest] = history.future;
  if (!next) return history;
  return { ...history, past: [...history.past, history.present], present: next, future: rest };
}
