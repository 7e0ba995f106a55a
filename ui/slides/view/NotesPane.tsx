import { memo, useRef, type CSSProperties, type PointerEvent } from 'react';

const MIN_HEIGHT = 48;
const MAX_SHARE = 0.7;

const HANDLE_STYLE: CSSProperties = {
  height: 6,
  cursor: 'row-resize',
  background: 'var(--border)',
  flexShrink: 0,
};

export interface NotesPaneProps {
  notes: readonly string[];
  height: number;
  onResize: (height: number) => void;
}

/** The speaker notes under the slide, resized by dragging the bar above them. */
export const NotesPane = memo(function NotesPane({ notes, height, onResize }: NotesPaneProps) {
  const drag = useRef<{ y: number; height: number } | null>(null);
  const onDown = (e: PointerEvent<HTMLDivElement>) => {
    drag.current = { y: e.clientY, height };
    e.currentTarget.setPointerCapture?.(e.pointerId);
  };
  const onMove = (e: PointerEvent<HTMLDivElement>) => {
    if (!drag.current) return;
    const max = window.innerHeight * MAX_SHARE;
    onResize(Math.max(MIN_HEIGHT, Math.min(max, drag.current.height + drag.current.y - e.clientY)));
  };
  const onUp = () => {
    drag.current = null;
  };
  return (
    <>
      <div role="separator" aria-label="调整备注高度" style={HANDLE_STYLE} onPointerDown={onDown} onPointerMove={onMove} onPointerUp={onUp} />
      <div
        data-testid="notes"
        style={{ height, flexShrink: 0, overflowY: 'auto', padding: '8px 16px', background: 'var(--card)', fontSize: 13, color: 'var(--fg)' }}
      >
        {notes.length === 0 ? (
          <div style={{ color: 'var(--muted-fg)' }}>本页无备注</div>
        ) : (
          notes.map((line, i) => (
            <div key={i} style={{ minHeight: '1.4em', whiteSpace: 'pre-wrap' }}>
              {line}
            </div>
          ))
        )}
      </div>
    </>
  );
});
