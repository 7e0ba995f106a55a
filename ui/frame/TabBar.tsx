import { X } from 'lucide-react';
import { KindIcon } from './kindIcon';
import type { Tab } from './tabs';

interface Props {
  tabs: Tab[];
  activeId: string | null;
  onSelect: (id: string) => void;
  onClose: (id: string) => void;
}

export function TabBar({ tabs, activeId, onSelect, onClose }: Props) {
  return (
    <div
      role="tablist"
      style={{
        display: 'flex',
        gap: 2,
        background: 'var(--card)',
        borderBottom: '1px solid var(--border)',
        padding: '6px 8px 0',
        minHeight: 40,
        overflowX: 'auto',
        alignItems: 'flex-end',
        flexShrink: 0,
      }}
    >
      {tabs.map((tab) => {
        const active = tab.id === activeId;
        return (
          <div
            key={tab.id}
            role="tab"
            aria-selected={active}
            onClick={() => onSelect(tab.id)}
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
  );
}
