import type { CellAddress } from '../cellRange';
import { jumpFrom, stepFrom, type Bounds, type Selection, type Step } from './selection';

export const ARROWS: Record<string, Step | undefined> = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };

/** What a key does in the grid while no cell is being edited. */
export type GridCommand =
  | { kind: 'move'; to: CellAddress; extend: boolean }
  | { kind: 'select'; selection: Selection }
  | { kind: 'collapse' }
  /** Start an edit: of the cell's formula or value (F2), or replacing it (Backspace). */
  | { kind: 'edit'; current: boolean }
  | { kind: 'clear' }
  | { kind: 'undo' }
  | { kind: 'redo' };

export interface GridPlace {
  anchor: CellAddress;
  focus: CellAddress;
  bounds: Bounds;
  frozen: CellAddress;
  /** The last row and column holding cells (Ctrl+End). */
  last: CellAddress;
  /** Rows one page holds. */
  pageRows: () => number;
}

/** The command of a key (undefined: the key is not the grid's, typing goes to the editor). */
export function gridCommand(key: string, mods: { ctrl: boolean; shift: boolean }, at: GridPlace): GridCommand | undefined {
  const { ctrl, shift } = mods;
  const { anchor, bounds } = at;
  const arrow = ARROWS[key];
  if (arrow) {
    const from = shift ? at.focus : anchor;
    return { kind: 'move', to: ctrl ? jumpFrom(from, arrow, bounds) : stepFrom(from, arrow, bounds), extend: shift };
  }
  switch (key) {
    case 'Tab':
      return { kind: 'move', to: stepFrom(anchor, shift ? 'left' : 'right', bounds), extend: false };
    case 'Enter':
      return { kind: 'move', to: stepFrom(anchor, shift ? 'up' : 'down', bounds), extend: false };
    case 'Home':
      return { kind: 'move', to: ctrl ? { ...at.frozen } : { r: anchor.r, c: 0 }, extend: shift };
    case 'End':
      return { kind: 'move', to: ctrl ? { ...at.last } : { r: anchor.r, c: at.last.c }, extend: shift };
    case 'PageDown':
    case 'PageUp': {
      const r = Math.max(0, Math.min(bounds.rows - 1, anchor.r + (key === 'PageDown' ? 1 : -1) * at.pageRows()));
      return { kind: 'move', to: { r, c: anchor.c }, extend: shift };
    }
    case 'F2':
      return { kind: 'edit', current: true };
    case 'Backspace':
      return { kind: 'edit', current: false };
    case 'Delete':
      return { kind: 'clear' };
    case 'Escape':
      return { kind: 'collapse' };
  }
  if (!ctrl) return undefined;
  const lower = key.toLowerCase();
  if (lower === 'z') return { kind: shift ? 'redo' : 'undo' };
  if (lower === 'y') return { kind: 'redo' };
  if (lower === 'a') return { kind: 'select', selection: { anchor: { r: 0, c: 0 }, focus: { r: bounds.rows - 1, c: bounds.cols - 1 } } };
  return undefined;
}
