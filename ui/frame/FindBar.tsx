import { ChevronDown, ChevronUp, X } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { FindProvider } from './find';

export const NO_FIND = '此文档不支持查找';

const BAR_STYLE = {
  position: 'absolute',
  top: 8,
  right: 16,
  zIndex: 20,
  display: 'flex',
  alignItems: 'center',
  gap: 6,
  padding: 6,
  background: 'var(--card)',
  border: '1px solid var(--border)',
  borderRadius: 'var(--radius)',
  boxShadow: 'var(--shadow-lg)',
  fontSize: 13,
} as const;

const INPUT_STYLE = {
  width: 200,
  height: 28,
  padding: '0 8px',
  border: '1px solid var(--border)',
  borderRadius: 'var(--radius-sm)',
  background: 'var(--bg)',
  color: 'var(--fg)',
  font: 'inherit',
} as const;

interface Hits {
  count: number;
  done: boolean;
  current: number;
}

/**
 * One find bar over the active tab, driving that tab's find provider: the query is searched as it
 * is typed, Enter / Shift+Enter and the two buttons step through the hits, Esc closes the bar.
 * `focusKey` changes each time the bar is asked for again, which puts the caret back in the field.
 */
export function FindBar({ provider, focusKey, onClose }: { provider?: FindProvider; focusKey: number; onClose: () => void }) {
  const input = useRef<HTMLInputElement>(null);
  const [query, setQuery] = useState('');
  const [hits, setHits] = useState<Hits>({ count: 0, done: true, current: -1 });

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, [focusKey]);

  // A new query, or another tab's provider, searches afresh; leaving clears the marks.
  useEffect(() => {
    if (!provider) return;
    if (query === '') {
      provider.clear();
      setHits({ count: 0, done: true, current: -1 });
      return;
    }
    let first = true;
    setHits({ count: 0, done: false, current: -1 });
    const stop = provider.search(query, (count, done) => {
      // The first hit found is shown at once; later reports only grow the count.
      const revealFirst = first && count > 0;
      if (revealFirst) first = false;
      setHits((h) => ({ count, done, current: revealFirst ? 0 : h.current }));
      if (revealFirst) provider.reveal(0);
    });
    return () => {
      stop();
      provider.clear();
    };
  }, [provider, query]);

  const step = (by: number) => {
    if (!provider || hits.count === 0) return;
    const current = (((hits.current + by) % hits.count) + hits.count) % hits.count;
    setHits({ ...hits, current });
    provider.reveal(current);
  };

  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      onClose();
    } else if (e.key === 'Enter') {
      e.preventDefault();
      step(e.shiftKey ? -1 : 1);
    }
  };

  const count = !provider
    ? NO_FIND
    : query === ''
      ? ''
      : hits.count === 0
        ? hits.done ? '无结果' : '查找中…'
        : `${hits.current + 1} / ${hits.count}${hits.done ? '' : '+'}`;

  return (
    <div role="search" aria-label="查找" style={BAR_STYLE} onKeyDown={onKeyDown}>
      <input
        ref={input}
        type="text"
        aria-label="查找内容"
        placeholder="查找"
        style={INPUT_STYLE}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
      />
      <span data-testid="find-count" aria-live="polite" style={{ minWidth: 56, color: 'var(--muted-fg)', whiteSpace: 'nowrap' }}>
        {count}
      </span>
      <button type="button" className="icon-btn" title="上一个" aria-label="上一个" disabled={hits.count === 0} onClick={() => step(-1)}>
        <ChevronUp size={16} />
      </button>
      <button type="button" className="icon-btn" title="下一个" aria-label="下一个" disabled={hits.count === 0} onClick={() => step(1)}>
        <ChevronDown size={16} />
      </button>
      <button type="button" className="icon-btn" title="关闭查找" aria-label="关闭查找" onClick={onClose}>
        <X size={16} />
      </button>
    </div>
  );
}
