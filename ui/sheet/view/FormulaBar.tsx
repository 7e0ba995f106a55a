interface Props {
  /** The selected cell's address (A1). */
  address: string;
  /** Its formula or raw value, or the text being typed. */
  text: string;
  /** False while the tab is hidden: keys are left alone. */
  active: boolean;
  onStart: () => void;
  onChange: (text: string) => void;
  onCommit: () => void;
  onCancel: () => void;
}

/** The selected cell's address and its formula or raw value; an edit here works like one in the cell. */
export function FormulaBar({ address, text, active, onStart, onChange, onCommit, onCancel }: Props) {
  return (
    <div className="sg-bar">
      <input aria-label="单元格地址" readOnly value={address} style={{ width: 84, textAlign: 'center' }} />
      <input
        aria-label="编辑栏"
        style={{ flex: 1 }}
        value={text}
        onFocus={onStart}
        onChange={(e) => onChange(e.target.value)}
        onKeyDown={(e) => {
          if (!active) return;
          if (e.key === 'Enter') {
            e.preventDefault();
            onCommit();
          } else if (e.key === 'Escape') {
            e.preventDefault();
            onCancel();
          }
        }}
      />
    </div>
  );
}
