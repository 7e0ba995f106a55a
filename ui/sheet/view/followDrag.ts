import type { CellAddress } from '../cellRange';

interface Drag {
  /** The scrolling grid. */
  area: HTMLElement;
  /** Where the button went down, in client coordinates. */
  from: { x: number; y: number };
  /** Where the cells start inside the area (past the row numbers and column letters). */
  cells: { left: number; top: number };
  /** Where the scrolling cells start (past the frozen panes too). */
  scrolling: { left: number; top: number };
  cellAt: (clientX: number, clientY: number) => CellAddress | undefined;
  /** The selection reaches this cell. */
  extend: (cell: CellAddress) => void;
  /** The area scrolled: the grid draws what came into view. */
  scrolled: () => void;
  done: () => void;
}

/** Most pixels the grid scrolls by in one frame while the pointer is held past its edge. */
const MAX_STEP = 80;

/**
 * A drag that selects: the selection follows the pointer; held past the grid's edge, the grid
 * scrolls on, by more the further out, a frame at a time, and the selection follows to the edge's
 * cell. Ends when the button comes up.
 */
export function followDrag({ area, from, cells, scrolling, cellAt, extend, scrolled, done }: Drag): void {
  let pointer = from;
  let frame = 0;
  const extendTo = () => {
    const box = area.getBoundingClientRect();
    const x = Math.min(Math.max(pointer.x, box.left + cells.left + 1), box.left + area.clientWidth - 1);
    const y = Math.min(Math.max(pointer.y, box.top + cells.top + 1), box.top + area.clientHeight - 1);
    const over = cellAt(x, y);
    if (over) extend(over);
  };
  const scrollOn = () => {
    frame = 0;
    const box = area.getBoundingClientRect();
    const past = (v: number, low: number, high: number) => (v < low ? v - low : v > high ? v - high : 0);
    const dx = past(pointer.x, box.left + scrolling.left, box.left + area.clientWidth);
    const dy = past(pointer.y, box.top + scrolling.top, box.top + area.clientHeight);
    if (!dx && !dy) return;
    const step = (d: number) => Math.sign(d) * Math.min(MAX_STEP, Math.ceil(Math.abs(d) / 2));
    area.scrollLeft += step(dx);
    area.scrollTop += step(dy);
    scrolled();
    extendTo();
    frame = requestAnimationFrame(scrollOn);
  };
  const move = (e: MouseEvent) => {
    pointer = { x: e.clientX, y: e.clientY };
    extendTo();
    if (!frame) frame = requestAnimationFrame(scrollOn);
  };
  const up = () => {
    if (frame) cancelAnimationFrame(frame);
    window.removeEventListener('mousemove', move);
    window.removeEventListener('mouseup', up);
    done();
  };
  window.addEventListener('mousemove', move);
  window.addEventListener('mouseup', up);
}
