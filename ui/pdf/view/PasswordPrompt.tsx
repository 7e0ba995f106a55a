import { useEffect, useRef, useState } from 'react';

export interface PasswordPromptProps {
  /** How many wrong passwords were given: after one the prompt says so and asks again. */
  wrong: number;
  onOpen: (password: string) => void;
  onCancel: () => void;
}

/** Modal password question for a protected PDF. */
export function PasswordPrompt({ wrong, onOpen, onCancel }: PasswordPromptProps) {
  const [value, setValue] = useState('');
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    setValue('');
    input.current?.focus();
  }, [wrong]);
  return (
    <div style={{ position: 'fixed', inset: 0, background: 'rgba(0,0,0,0.3)', display: 'flex', alignItems: 'center', justifyContent: 'center', zIndex: 1000 }}>
      <form
        role="dialog"
        aria-modal="true"
        aria-label="密码"
        style={{ background: 'var(--card)', border: '1px solid var(--border)', borderRadius: 8, boxShadow: 'var(--shadow)', padding: 16, minWidth: 300, display: 'flex', flexDirection: 'column', gap: 10 }}
        onSubmit={(e) => {
          e.preventDefault();
          onOpen(value);
        }}
        onKeyDown={(e) => {
          if (e.key === 'Escape') onCancel();
        }}
      >
        <div style={{ fontSize: 14, fontWeight: 600 }}>此文件受密码保护</div>
        <label style={{ display: 'flex', gap: 8, alignItems: 'center', fontSize: 13 }}>
          密码
          <input
            ref={input}
            type="password"
            aria-label="密码"
            value={value}
            onChange={(e) => setValue(e.target.value)}
            style={{ flex: 1, padding: '4px 8px', border: '1px solid var(--border)', borderRadius: 6, background: 'var(--muted)', color: 'var(--fg)' }}
          />
        </label>
        {wrong > 0 && <div role="alert" style={{ color: 'var(--warning)', fontSize: 12 }}>密码不正确</div>}
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8 }}>
          <button type="button" className="btn" onClick={onCancel}>
            取消
          </button>
          <button type="submit" className="btn primary">
            打开
          </button>
        </div>
      </form>
    </div>
  );
}
