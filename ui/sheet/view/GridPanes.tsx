import type { ReactNode } from 'react';
import type { CellAddress, CellRange } from '../cellRange';
import type { Axis } from './axis';
import { CellBlock, ColumnHeads, MergedCells, RowHeads } from './gridCells';
import type { SheetAccess } from './sheetAccess';

interface Props {
  access: SheetAccess;
  rows: Axis;
  cols: Axis;
  /** Rows and columns in view (in chunks). */
  view: { r0: number; r1: number; c0: number; c1: number };
  frozen: CellAddress;
  range: CellRange;
  headWidth: number;
  headHeight: number;
  rowChunk: number;
  onPickRow: (r: number, extend: boolean) => void;
  onPickColumn: (c: number, extend: boolean) => void;
  /** Drawn over the scrolling cells: the selection and the editor. */
  children: ReactNode;
}

/**
 * The grid's panes: column letters and frozen rows along the top, row numbers and frozen columns
 * down the left, their corner, and the scrolling cells in row chunks (only those in view).
 */
export function GridPanes({ access, rows, cols, view, frozen, range, headWidth, headHeight, rowChunk, onPickRow, onPickColumn, children }: Props) {
  const chunks: number[] = [];
  for (let r = Math.max(view.r0, frozen.r - (frozen.r % rowChunk)); r < view.r1; r += rowChunk) chunks.push(r);
  const c0 = Math.max(view.c0, frozen.c);
  const below = Math.max(view.r0, frozen.r);
  const block = { access, rows, cols, dx: headWidth, dy: headHeight };
  const rowMarked = (r: number) => r >= range.s.r && r <= range.e.r;
  const colMarked = (c: number) => c >= range.s.c && c <= range.e.c;
  return (
    <>
      <div className="sg-sticky-top">
        <ColumnHeads axis={cols} from={c0} to={view.c1} offset={headWidth} across={0} thickness={headHeight} marked={colMarked} onPick={onPickColumn} />
        {frozen.r > 0 && (
          <>
            <CellBlock {...block} r0={0} r1={frozen.r} c0={c0} c1={view.c1} />
            <MergedCells {...block} r0={0} r1={frozen.r} c0={c0} c1={view.c1} />
          </>
        )}
      </div>
      <div className="sg-sticky-left">
        <RowHeads axis={rows} from={below} to={view.r1} offset={headHeight} across={0} thickness={headWidth} marked={rowMarked} onPick={onPickRow} />
        {frozen.c > 0 && (
          <>
            <CellBlock {...block} r0={below} r1={view.r1} c0={0} c1={frozen.c} />
            <MergedCells {...block} r0={below} r1={view.r1} c0={0} c1={frozen.c} />
          </>
        )}
      </div>
      <div className="sg-sticky-corner">
        <div className="sg-head" style={{ left: 0, top: 0, width: headWidth, height: headHeight }} />
        <ColumnHeads axis={cols} from={0} to={frozen.c} offset={headWidth} across={0} thickness={headHeight} marked={colMarked} onPick={onPickColumn} />
        <RowHeads axis={rows} from={0} to={frozen.r} offset={headHeight} across={0} thickness={headWidth} marked={rowMarked} onPick={onPickRow} />
        {frozen.r > 0 && frozen.c > 0 && <CellBlock {...block} r0={0} r1={frozen.r} c0={0} c1={frozen.c} />}
      </div>
      <div className="sg-layer">
        {chunks.map((r) => {
          // Each chunk of rows is a box of its own, painted once and moved as a whole while scrolling.
          const first = Math.max(r, frozen.r);
          const last = Math.min(r + rowChunk, view.r1);
          const top = rows.start(first);
          return (
            <div key={r} className="sg-chunk" style={{ top: top + headHeight, width: headWidth + cols.total, height: rows.start(last) - top }}>
              <CellBlock {...block} dy={-top} r0={first} r1={last} c0={c0} c1={view.c1} />
            </div>
          );
        })}
        <MergedCells {...block} r0={below} r1={view.r1} c0={c0} c1={view.c1} />
        {children}
      </div>
    </>
  );
}
