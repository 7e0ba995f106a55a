import { memo } from 'react';
import type { Drawn, DrawnCell } from './gridCanvas';

/**
 * The cells in view as page elements with no look of their own: screen readers read the grid from
 * them, and they say where each drawn cell stands. Built once the view settles, never per frame.
 */
export const GridMirror = memo(function GridMirror({ drawn, label }: { drawn: Drawn; label: string }) {
  const rows = new Map<number, DrawnCell[]>();
  for (const cell of drawn.cells) {
    const list = rows.get(cell.row);
    if (list) list.push(cell);
    else rows.set(cell.row, [cell]);
  }
  return (
    <div className="sg-mirror" role="grid" aria-label={label}>
      <div role="row" className="sg-mirror-row">
        {drawn.heads
          .filter((h) => h.column)
          .map((h) => (
            <div key={h.text} role="columnheader" style={{ left: h.x, top: h.y, width: h.width, height: h.height }}>
              {h.text}
            </div>
          ))}
      </div>
      {[...rows].sort((a, b) => a[0] - b[0]).map(([r, cells]) => {
        const head = drawn.heads.find((h) => !h.column && h.text === String(r + 1));
        return (
          <div key={r} role="row" aria-rowindex={r + 1} className="sg-mirror-row">
            {head && (
              <div role="rowheader" style={{ left: head.x, top: head.y, width: head.width, height: head.height }}>
                {head.text}
              </div>
            )}
            {cells.map((c) => (
              <div key={c.ref} role="gridcell" data-cell={c.ref} style={{ left: c.x, top: c.y, width: c.width, height: c.height, fontWeight: c.bold ? 700 : undefined }}>
                {c.text}
              </div>
            ))}
          </div>
        );
      })}
    </div>
  );
});
