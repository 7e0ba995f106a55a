const SWITCHER_STYLE = {
  display: 'flex',
  gap: 2,
  padding: '4px 12px',
  background: 'var(--card)',
  borderBottom: '1px solid var(--border)',
} as const;

interface Props {
  names: readonly string[];
  active: number;
  onSelect: (index: number) => void;
}

/** One button per sheet under its full name; the active one is marked. */
export function SheetSwitcher({ names, active, onSelect }: Props) {
  return (
    <div style={SWITCHER_STYLE}>
      {names.map((name, index) => (
        <button
          key={index}
          type="button"
          className={index === active ? 'btn primary' : 'btn'}
          style={{ height: 26 }}
          aria-pressed={index === active}
          onClick={() => onSelect(index)}
        >
          {name}
        </button>
      ))}
    </div>
  );
}
