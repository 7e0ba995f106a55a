import { List, X } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { KindIcon } from './kindIcon';
import type { Tab } from './tabs';

interface Props {
  tabs: Tab[];
  activeId: string | null;
  /** Ids of the tabs whose views hold unsaved edits: a dot before their names. */
  edited: ReadonlySet<string>;
  onSelect: (id: string) => void;
  onClose: (id: string) => void;
}

const STRIP_STYLE = {
  display: 'flex',
  background: 'var(--card)',
  borderBottom: '1px solid var(--border)',
  minHeight: 40,
  flexShrink: 0,
  position: 'relative',
} as const;

const TABS_STYLE = {
  display: 'flex',
  gap: 2,
  padding: '6px 8px 0',
  overflowX: 'auto',
  alignItems: 'flex-end',
  flex: 1,
  minWidth: 0,
  scrollbarWidth: 'thin',
} as const;

const MENU_STYLE = {
  position: 'absolute',
  right: 8,
  top: 38,
  zIndex: 30,
  minWidth: 220,
  maxWidth: 360,
  maxHeight: 420,
  overflowY: 'auto',
  background: 'var(--card)',
  border: '1px solid var(--border)',
  borderRadius: 'var(--radius)',
  boxShadow: 'var(--shadow-lg)',
  padding: 4,
} as const;

const DOT = (
  <span aria-label="已修改" data-testid="edited-dot" style={{ width: 7, height: 7, borderRadius: '50%', background: 'var(--primary)', flexShrink: 0 }} />
);

/**
 * The tab strip. It scrolls sideways when the tabs do not fit, always keeps the active tab in view,
 * and then offers a list button showing every tab.
 */
export function TabBar({ tabs, activeId, edited, onSelect, onClose }: Props) {
  const strip = useRef<HTMLDivElement>(null);
  const [overflowing, setOverflowing] = useState(false);
  const [listOpen, setListOpen] = useState(false);

  useLayoutEffect(() => {
    const element = strip.current;
    if (!element) return;
    const measure = () => setOverflowing(element.scrollWidth > element.clientWidth + 1);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const watch = new ResizeObserver(measure);
    watch.observe(element);
    return () => watch.disconnect();
  }, [tabs.length]);

  useEffect(() => {
    if (!overflowing) setListOpen(false);
  }, [overflowing]);

  // Also when the list button comes or goes, which narrows or widens the strip.
  useEffect(() => {
    const tab = strip.current?.querySelector<HTMLElement>('[role=tab][aria-selected=true]');
    tab?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [activeId, tabs.length, overflowing]);

  return (
    <div style={STRIP_STYLE}>
      <div ref={strip} role="tablist" aria-label="打开的文件" style={TABS_STYLE}>
        {tabs.map((tab) => {
          const active = tab.id === activeId;
          return (
            <div
              key={tab.id}
              role="tab"
              aria-selected={active}
              title={tab.file.name}
              onClick={() => onSelect(tab.id)}
              onAuxClick={(e) => e.button === 1 && onClose(tab.id)}
              style={{
                display: 'flex',
                alignItems: 'center',
                gap: 6,
                padding: '6px 8px 6px 12px',
                borderRadius: '8px 8px 0 0',
                fontSize: 13,
                maxWidth: 200,
                cursor: 'pointer',
                flexShrink: 0,
                background: active ? 'var(--muted)' : 'transparent',
                color: active ? 'var(--fg)' : 'var(--muted-fg)',
                borderTop: `2px solid ${active ? 'var(--primary)' : 'transparent'}`,
              }}
            >
              {edited.has(tab.id) && DOT}
              <KindIcon ext={tab.file.ext} size={14} coloured={false} />
              <span style={{ whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>{tab.file.name}</span>
              <button
                className="icon-btn"
                aria-label="关闭"
                style={{ width: 20, height: 20, flexShrink: 0 }}
                onClick={(e) => {
                  e.stopPropagation();
                  onClose(tab.id);
                }}
              >
                <X size={13} />
              </button>
            </div>
          );
        })}
      </div>
      {overflowing && (
        <button
          type="button"
          className="icon-btn"
          title="全部标签页"
          aria-label="全部标签页"
          aria-haspopup="menu"
          aria-expanded={listOpen}
          style={{ alignSelf: 'center', margin: '0 6px', flexShrink: 0 }}
          onClick={() => setListOpen((open) => !open)}
        >
          <List size={16} />
        </button>
      )}
      {listOpen && (
        <div role="menu" aria-label="全部标签页" style={MENU_STYLE} onKeyDown={(e) => e.key === 'Escape' && setListOpen(false)}>
          {tabs.map((tab) => (
            <button
              key={tab.id}
              type="button"
              role="menuitemradio"
              aria-checked={tab.id === activeId}
              style={{
                display: 'flex',
                alignItems: 'center',
                gap: 8,
                width: '100%',
                padding: '6px 10px',
                borderRadius: 'var(--radius-sm)',
                fontSize: 13,
                textAlign: 'left',
                background: tab.id === activeId ? 'var(--muted)' : 'transparent',
              }}
              onClick={() => {
                setListOpen(false);
                onSelect(tab.id);
              }}
            >
              {edited.has(tab.id) && DOT}
              <KindIcon ext={tab.file.ext} size={14} coloured={false} />
              <span style={{ whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>{tab.file.name}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
