import { Clock, Plus } from 'lucide-react';
import { KindIcon } from './kindIcon';
import type { RecentEntry } from './recents';

interface Props {
  recents: RecentEntry[];
  onOpen: () => void;
  /** Opens an entry's file again (the host keeps where it lies). */
  onReopen: (entry: RecentEntry) => void;
}

export function Sidebar({ recents, onOpen, onReopen }: Props) {
  return (
    <aside
      style={{
        width: 240,
        background: 'var(--card)',
        borderRight: '1px solid var(--border)',
        display: 'flex',
        flexDirection: 'column',
        flexShrink: 0,
      }}
    >
      <div style={{ padding: 14 }}>
        <button className="btn primary" style={{ width: '100%', justifyContent: 'center' }} onClick={onOpen}>
          <Plus size={16} /> 打开文件
        </button>
      </div>
      <div
        style={{
          padding: '8px 14px',
          color: 'var(--muted-fg)',
          fontSize: 12,
          fontWeight: 600,
          display: 'flex',
          gap: 6,
          alignItems: 'center',
        }}
      >
        <Clock size={14} /> 最近文件
      </div>
      <div style={{ flex: 1, overflowY: 'auto', padding: '0 8px 12px' }} data-testid="recent-list">
        {recents.length === 0 ? (
          <div style={{ padding: 12, fontSize: 12, color: 'var(--muted-fg)' }}>暂无记录</div>
        ) : (
          recents.map((r, i) => (
            <button
              type="button"
              key={`${i}-${r.name}`}
              title={r.name}
              data-testid="recent-entry"
              className="recent-entry"
              onClick={() => onReopen(r)}
              style={{
                display: 'flex',
                gap: 10,
                alignItems: 'center',
                width: '100%',
                padding: '8px 10px',
                borderRadius: 'var(--radius-sm)',
                textAlign: 'left',
              }}
            >
              <KindIcon ext={r.ext} size={16} coloured />
              <span style={{ fontSize: 13, whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
                {r.name}
              </span>
            </button>
          ))
        )}
      </div>
    </aside>
  );
}
