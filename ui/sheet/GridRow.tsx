import { memo } from 'react';
import type { CellValue } from './cellValue';
import { CellInput } from './CellInput';

const ROW_NUMBER_STYLE = {
  border: '1px solid var(--border)',
  padding: '2px 8px',
  background: 'var(--muted)',
  color: 'var(--muted-fg)',
  textAlign: 'center',
  minWidth: 80,
  maxWidth: 320,
} as const;

const VALUE_CELL_STYLE = {
  border: '1px solid var(--border)',
  padding: 0,
  background: 'var(--card)',
  color: 'var(--fg)',
  textAlign: 'left',
  minWidth: 80,
  maxWidth: 320,
} as const;

interface Props {
  index: number;
  cells: readonly CellValue[];
  onEdit: (row: number, column: number, text: string) => void;
}

/** One table row: its number counting from 1, then one input per value. Redraws only when its cells change. */
export const GridRow = memo(function GridRow({ index, cells, onEdit }: Props) {
  return (
    <tr data-row="">
      <td style={ROW_NUMBER_STYLE}>{index + 1}</td>
      {cells.map((value, column) => (
        <td key={column} style={VALUE_CELL_STYLE}>
          <CellInput value={value} onEdit={(text) => onEdit(index, column, text)} />
        </td>
      ))}
    </tr>
  );
});
