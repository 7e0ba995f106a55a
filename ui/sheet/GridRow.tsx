import { memo } from 'react';
import type { CellValue } from './cellValue';
import { CellInput } from './CellInput';

interface Props {
  index: number;
  cells: readonly CellValue[];
  onEdit: (row: number, column: number, text: string) => void;
}

// Cell styles are class rules (.sheet-row-number, .sheet-cell in frame/theme.css).

/** One table row: its number counting from 1, then one input per value. Redraws only when its cells change. */
export const GridRow = memo(function GridRow({ index, cells, onEdit }: Props) {
  return (
    <tr data-row="">
      <td className="sheet-row-number">{index + 1}</td>
      {cells.map((value, column) => (
        <td key={column} className="sheet-cell">
          <CellInput value={value} onEdit={(text) => onEdit(index, column, text)} />
        </td>
      ))}
    </tr>
  );
});
