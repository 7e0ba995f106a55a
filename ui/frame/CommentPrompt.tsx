// The floating one-line comment input the PDF and slide views share; it closes only through its owner.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { trimText } from './trimText';
import { promptPosition } from './promptPosition';

export interface CommentPromptProps {
  x: number;
  y: number;
  placeholder: string;
  onOk: (text: string) => void;
  onCancel: () => void;
}

/** A floating one-line input for a comment; it closes only through its owner. */
export function CommentPrompt({ x, y, placeholder, onOk, onCancel }: CommentPromptProps) {
  const [text, setText] = useState('');
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);

  const confirm = () => {
    const trimmed = trimText(text);
    if (trimmed !== '') onOk(trimmed);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      confirm();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      onCancel();
    }
  };

  const { left, top } = promptPosition(x, y, window.innerWidth, window.innerHeight);
  return (
    <div
      style={{
        position: 'fixed',
        left,
        top,
        zIndex: 1000,
        background: 'var(--card)',
        border: '1px solid var(--border)',
        borderRadius: 8,
        boxShadow: 'var(--shadow)',
        padding: 8,
        display: 'flex',
        gap: 6,
        alignItems: 'center',
      }}
    >
      <input
        ref={input}
        value={text}
        placeholder={placeholder}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
        style={{
          width: 200,
          border: '1px solid var(--border)',
          borderRadius: 6,
          padding: '4px 8px',
          background: 'var(--muted)',
          color: 'var(--fg)',
          font: 'inherit',
          outline: 'none',
        }}
      />
      <button className="btn primary" onClick={confirm}>
        确定
      </button>
      <button className="btn" onClick={onCancel}>
        取消
      </button>
    </div>
  );
}
