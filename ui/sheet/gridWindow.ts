/** Rows of a large sheet drawn at once: [start, end) of the row list. */
export interface RowWindow {
  start: number;
  end: number;
}

/** Rows drawn beyond each edge of the view, so that ordinary scrolling never shows a gap. */
export const WINDOW_MARGIN_ROWS = 30;
/** Window edges snap to this many rows, so that the grid redraws only every so often while scrolling. */
export const WINDOW_STEP_ROWS = 20;

/**
 * The rows to draw for a view of `viewHeight` pixels scrolled to `scrollTop`, with every row
 * `pitch` pixels high and the first row starting `offset` pixels into the scrolled content.
 * `seenOnly` leaves out the margin and the snapping: the least that fills the view.
 */
export function rowWindow(
  scrollTop: number,
  viewHeight: number,
  offset: number,
  pitch: number,
  rowCount: number,
  seenOnly = false,
): RowWindow {
  const top = Math.max(0, scrollTop - offset);
  const firstSeen = Math.floor(top / pitch);
  const lastSeen = Math.ceil((top + viewHeight) / pitch);
  const margin = seenOnly ? 0 : WINDOW_MARGIN_ROWS;
  const step = seenOnly ? 1 : WINDOW_STEP_ROWS;
  const start = Math.floor(Math.max(0, firstSeen - margin) / step) * step;
  const end = Math.ceil((lastSeen + margin) / step) * step;
  return { start: Math.min(start, rowCount), end: Math.min(end, rowCount) };
}
