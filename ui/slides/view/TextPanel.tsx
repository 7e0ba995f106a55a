import { ImageIcon } from 'lucide-react';
import { memo, type CSSProperties } from 'react';

const PANEL_STYLE: CSSProperties = {
  width: 320,
  flexShrink: 0,
  background: 'var(--card)',
  borderLeft: '1px solid var(--border)',
  padding: 12,
  overflowY: 'auto',
};

const AREA_STYLE: CSSProperties = {
  width: '100%',
  marginBottom: 8,
  background: 'var(--muted)',
  color: 'var(--fg)',
  border: '1px solid var(--border)',
  borderRadius: 6,
  padding: 6,
  font: 'inherit',
  resize: 'vertical',
};

export interface TextPanelProps {
  /** The page number shown, 0 without slides. */
  page: number;
  /** The current slide's texts; null without a current slide. */
  runs: readonly string[] | null;
  /** Per text: it cannot be written back into the file (shown, not edited). */
  readOnly?: readonly boolean[];
  /** A legacy slide has no replaceable texts, and is not a picture-only page either. */
  legacy: boolean;
  /** Keyed by the slide, so that each slide's areas are its own. */
  slideKey: number;
  onEdit: (run: number, text: string) => void;
}

/** The current slide's replaceable texts, one text area each. */
export const TextPanel = memo(function TextPanel({ page, runs, readOnly, legacy, slideKey, onEdit }: TextPanelProps) {
  const texts = runs ?? [];
  return (
    <div style={PANEL_STYLE}>
      <div style={{ fontWeight: 600, fontSize: 13, marginBottom: 8 }}>{`文本替换（第 ${page} 页 · 共 ${texts.length} 段）`}</div>
      {texts.map((text, k) => (
        <textarea
          key={`${slideKey}-${k}`}
          rows={2}
          value={text}
          readOnly={readOnly?.[k] === true}
          title={readOnly?.[k] ? '此段文字不能写回文件，仅供查看' : undefined}
          style={readOnly?.[k] ? { ...AREA_STYLE, opacity: 0.6 } : AREA_STYLE}
          onChange={(e) => onEdit(k, e.target.value)}
        />
      ))}
      {(runs === null || (!legacy && texts.length === 0)) && (
        <div style={{ display: 'flex', gap: 4, alignItems: 'center', fontSize: 12, color: 'var(--muted-fg)' }}>
          <ImageIcon size={14} />
          本页无文本（仅图片）
        </div>
      )}
    </div>
  );
});
