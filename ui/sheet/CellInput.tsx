import { useState } from 'react';
import type { CellValue } from './cellValue';
import { textOfValue } from './cellValue';

interface Props {
  value: CellValue;
  onEdit: (text: string) => void;
}

/**
 * One value cell's text input. While the user types, the typed text stays on screen (a half-typed
 * "1." must not collapse to "1"); the value stored on every change follows the number rule, and
 * leaving the cell shows that stored value.
 */
export function CellInput({ value, onEdit }: Props) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <input
      type="text"
      value={typed ?? textOfValue(value)}
      onChange={(event) => {
        setTyped(event.target.value);
        onEdit(event.target.value);
      }}
      onBlur={() => setTyped(null)}
    />
  );
}
