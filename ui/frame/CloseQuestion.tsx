import { useEffect, useRef, type KeyboardEvent } from 'react';

export type CloseAnswer = 'save' | 'discard' | 'cancel';

/** What the panel asks: its heading and the line under it. */
export interface Question {
  readonly title: string;
  readonly text: string;
  /** False when some edited view cannot save (still reading, failed): 保存 is then not offered. */
  readonly canSave: boolean;
}

/** The question for one edited tab. */
export function tabQuestion(name: string, canSave: boolean): Question {
  return { title: `是否保存对「${name}」的修改？`, text: '不保存，修改将会丢失。', canSave };
}

/** The question before the window closes, naming every edited tab. */
export function windowQuestion(names: readonly string[], canSave: boolean): Question {
  return {
    title: '退出前是否保存修改？',
    text: `以下文件有未保存的修改：${names.map((n) => `「${n}」`).join('、')}。不保存，修改将会丢失。`,
    canSave,
  };
}

const BACKDROP_STYLE = {
  position: 'fixed',
  inset: 0,
  background: 'rgba(16, 24, 40, .35)',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  zIndex: 100,
} as const;

const PANEL_STYLE = {
  background: 'var(--card)',
  color: 'var(--fg)',
  borderRadius: 'var(--radius)',
  boxShadow: 'var(--shadow-lg)',
  border: '1px solid var(--border)',
  padding: 20,
  width: 420,
  maxWidth: 'calc(100vw - 40px)',
} as const;

/**
 * The modal question before edits are thrown away: 保存 / 不保存 / 取消. Focus stays inside the
 * panel (Tab wraps round its buttons); Esc is 取消.
 */
export function CloseQuestion({ question, onAnswer }: { question: Question; onAnswer: (answer: CloseAnswer) => void }) {
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const first = () => panel.current?.querySelector<HTMLButtonElement>('button')?.focus();
    first();
    // Focus that leaves the panel (a click beside its buttons) comes back to it.
    const keepInside = (e: FocusEvent) => {
      if (panel.current && !panel.current.contains(e.target as Node)) first();
    };
    document.addEventListener('focusin', keepInside);
    return () => {
      document.removeEventListener('focusin', keepInside);
      before?.focus?.();
    };
  }, []);

  const onKeyDown = (e: KeyboardEvent) => {
    // Nothing behind the panel hears keys while it is up.
    e.stopPropagation();
    if (e.key === 'Escape') {
      e.preventDefault();
      onAnswer('cancel');
      return;
    }
    if (e.key !== 'Tab') return;
    const buttons = [...(panel.current?.querySelectorAll<HTMLButtonElement>('button:not(:disabled)') ?? [])];
    if (buttons.length === 0) return;
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const next = e.shiftKey ? (at <= 0 ? buttons.length - 1 : at - 1) : (at + 1) % buttons.length;
    e.preventDefault();
    buttons[next]!.focus();
  };

  return (
    <div style={BACKDROP_STYLE} onKeyDown={onKeyDown} onMouseDown={(e) => e.target === e.currentTarget && e.preventDefault()}>
      <div ref={panel} role="dialog" aria-modal="true" aria-labelledby="ql-close-title" aria-describedby="ql-close-text" style={PANEL_STYLE}>
        <div id="ql-close-title" style={{ fontSize: 15, fontWeight: 600 }}>{question.title}</div>
        <div id="ql-close-text" style={{ fontSize: 13, color: 'var(--muted-fg)', marginTop: 8, wordBreak: 'break-all' }}>
          {question.text}
        </div>
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8, marginTop: 20 }}>
          {question.canSave && (
            <button type="button" className="btn primary" onClick={() => onAnswer('save')}>保存</button>
          )}
          <button type="button" className="btn" onClick={() => onAnswer('discard')}>不保存</button>
          <button type="button" className="btn" onClick={() => onAnswer('cancel')}>取消</button>
        </div>
      </div>
    </div>
  );
}
