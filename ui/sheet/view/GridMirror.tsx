import { memo } from 'react';
import type { Drawn } from './gridCanvas';

/**
 * The cells in view as page elements with no look of their own: screen readers read the grid from
 * them, and they say where each drawn cell stands. Built once the view settles, never per frame.
 */
export const GridMirror = memo(function GridMirror({ drawn, label }: { drawn: Drawn; label: string }) {
  return (
    <div className="sg-mirror" role="grid" aria-label={label} aria-readonly="false">
      {drawn.heads.map((h) => (
        <div key={`${h.column ? 'c' : 'r'}${h.text}`} role={h.column ? 'columnheader' : 'rowheader'} style={{ left: h.x, top: h.y, width: h.width, height: h.height }}>
          {h.text}
        </div>
      ))}
      {drawn.cells.map((c) => (
        <div key={c.ref} role="gridcell" data-cell={c.ref} style={{ left: c.x, top: c.y, width: c.width, height: c.height, fontWeight: c.bold ? 700 : undefined }}>
          {c.text}
        </div>
      ))}
    </div>
  );
});
