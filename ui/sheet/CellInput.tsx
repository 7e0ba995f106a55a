import { useState } from 'react';
import type { CellValue } from './cellValue';
import { textOfValue } from './cellValue';

// Single longhands where they give the same look as the shorthands (no border, transparent
// background, no focus outline): a large sheet draws hundreds of these inputs at once, and every
// shorthand is parsed and spread over its longhands once per input.
const INPUT_STYLE = {
  width: '100%',
  borderStyle: 'none',
  backgroundColor: 'transparent',
  color: 'inherit',
  font: 'inherit',
  outlineStyle: 'none',
  padding: '4px 6px',
} as const;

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
      style={INPUT_STYLE}
      value={typed ?? textOfValue(value)}
      onChange={(event) => {
        setTyped(event.target.value);
        onEdit(event.target.value);
      }}
      onBlur={() => setTyped(null)}
    />
  );
}
