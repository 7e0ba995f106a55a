import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { CellValue } from './cellValue';
import { GridRow } from './GridRow';
import { rowWindow, type RowWindow } from './gridWindow';

/**
 * Above this many value cells only the rows in view (plus a margin) are drawn; up to it every
 * cell is an input. Measured (bench/50-sheet): a full grid of 20,000 inputs took seconds to
 * draw and made every scrolled frame slow, while a windowed grid draws a few thousand at most.
 */
export const WINDOWED_ABOVE_CELLS = 5_000;

const GRID_PADDING = 16;
/** Row height before the first drawn rows have been measured. */
const ESTIMATED_ROW_PITCH = 26;

const AREA_STYLE = {
  flex: 1,
  minHeight: 0,
  overflow: 'auto',
  padding: GRID_PADDING,
  background: 'var(--muted)',
} as const;

const TABLE_STYLE = {
  width: '100%',
  borderCollapse: 'collapse',
  background: 'var(--card)',
  fontSize: 13,
} as const;

const SPACER_CELL_STYLE = { padding: 0, border: 'none' } as const;

interface Props {
  rows: readonly (readonly CellValue[])[];
  onEdit: (row: number, column: number, text: string) => void;
}

/** The grid area: the active sheet's table, scrolling both ways. */
export function SheetGrid({ rows, onEdit }: Props) {
  const cellCount = rows.length * (rows[0]?.length ?? 0);
  return cellCount > WINDOWED_ABOVE_CELLS ? (
    <WindowedGrid rows={rows} onEdit={onEdit} />
  ) : (
    <div style={AREA_STYLE} data-grid-area="">
      <table style={TABLE_STYLE}>
        <tbody>
          {rows.map((cells, index) => (
            <GridRow key={index} index={index} cells={cells} onEdit={onEdit} />
          ))}
        </tbody>
      </table>
    </div>
  );
}

/**
 * The same table for a large sheet: rows out of view are replaced by two spacer rows of their
 * height, so the row numbers, the look and the scrolling range are those of the full table.
 * The first paint draws only the rows in view; the margin around them follows right after.
 */
function WindowedGrid({ rows, onEdit }: Props) {
  const areaRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const pitchRef = useRef(ESTIMATED_ROW_PITCH);
  const measuredRef = useRef(false);
  const [pitch, setPitch] = useState(ESTIMATED_ROW_PITCH);
  const [painted, setPainted] = useState(false);
  const [shown, setShown] = useState<RowWindow>(() =>
    rowWindow(0, window.innerHeight, GRID_PADDING, ESTIMATED_ROW_PITCH, rows.length, true),
  );

  const follow = useCallback(() => {
    const area = areaRef.current;
    if (!area) return;
    const next = rowWindow(area.scrollTop, area.clientHeight, GRID_PADDING, pitchRef.current, rows.length, !painted);
    setShown((prev) => (prev.start === next.start && prev.end === next.end ? prev : next));
  }, [rows.length, painted]);

  useEffect(() => {
    const frame = requestAnimationFrame(() => setTimeout(() => setPainted(true), 0));
    return () => cancelAnimationFrame(frame);
  }, []);

  // Measure the real row pitch from the first drawn rows (every row has the same height; each
  // measuring forces a layout of the table), then place the window for the real view size.
  useLayoutEffect(() => {
    const drawn = measuredRef.current ? undefined : bodyRef.current?.querySelectorAll<HTMLTableRowElement>('tr[data-row]');
    if (drawn && drawn.length > 1) {
      measuredRef.current = true;
      const first = drawn[0]!.getBoundingClientRect().top;
      const last = drawn[drawn.length - 1]!.getBoundingClientRect().top;
      const measured = (last - first) / (drawn.length - 1);
      if (measured > 0 && Math.abs(measured - pitchRef.current) > 0.01) {
        pitchRef.current = measured;
        setPitch(measured);
      }
    }
    follow();
  }, [follow]);

  useLayoutEffect(() => {
    window.addEventListener('resize', follow);
    return () => window.removeEventListener('resize', follow);
  }, [follow]);

  const columns = (rows[0]?.length ?? 0) + 1;
  const after = rows.length - shown.end;
  return (
    <div ref={areaRef} style={AREA_STYLE} onScroll={follow} data-grid-area="">
      <table style={TABLE_STYLE}>
        <tbody ref={bodyRef}>
          {shown.start > 0 && (
            <tr style={{ height: shown.start * pitch }} aria-hidden="true">
              <td colSpan={columns} style={SPACER_CELL_STYLE} />
            </tr>
          )}
          {rows.slice(shown.start, shown.end).map((cells, offset) => {
            const index = shown.start + offset;
            return <GridRow key={index} index={index} cells={cells} onEdit={onEdit} />;
          })}
          {after > 0 && (
            <tr style={{ height: after * pitch }} aria-hidden="true">
              <td colSpan={columns} style={SPACER_CELL_STYLE} />
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}
