import { X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { dismissNotice, watchNotices, type Notice } from './notices';

const AREA_STYLE = {
  position: 'fixed',
  left: '50%',
  bottom: 20,
  transform: 'translateX(-50%)',
  display: 'flex',
  flexDirection: 'column',
  gap: 8,
  alignItems: 'center',
  zIndex: 50,
  pointerEvents: 'none',
} as const;

const REGION_STYLE = { display: 'flex', flexDirection: 'column', gap: 8, alignItems: 'center' } as const;

const NOTICE_STYLE = {
  display: 'flex',
  alignItems: 'center',
  gap: 10,
  padding: '8px 8px 8px 14px',
  borderRadius: 'var(--radius)',
  background: 'var(--card)',
  color: 'var(--fg)',
  border: '1px solid var(--border)',
  boxShadow: 'var(--shadow-lg)',
  fontSize: 13,
  maxWidth: 560,
  pointerEvents: 'auto',
} as const;

/**
 * The notices posted with showNotice, at the bottom of the window. Two live regions, so screen
 * readers announce a save calmly and a failure at once; each notice closes by itself.
 */
export function NoticeArea() {
  const [notices, setNotices] = useState<readonly Notice[]>([]);
  useEffect(() => watchNotices(setNotices), []);
  return (
    <div style={AREA_STYLE}>
      <div role="status" aria-live="polite" style={REGION_STYLE}>
        {notices.filter((n) => n.tone === 'info').map((n) => <NoticeLine key={n.id} notice={n} />)}
      </div>
      <div aria-live="assertive" style={REGION_STYLE}>
        {notices.filter((n) => n.tone === 'error').map((n) => <NoticeLine key={n.id} notice={n} />)}
      </div>
    </div>
  );
}

function NoticeLine({ notice }: { notice: Notice }) {
  const error = notice.tone === 'error';
  return (
    <div data-testid="notice" style={{ ...NOTICE_STYLE, borderLeft: `3px solid ${error ? 'var(--destructive)' : 'var(--success)'}` }}>
      <span>{notice.text}</span>
      {notice.action && (
        <button
          type="button"
          className="btn"
          onClick={() => {
            notice.action!.run();
            dismissNotice(notice.id);
          }}
        >
          {notice.action.label}
        </button>
      )}
      <button type="button" className="icon-btn" aria-label="关闭提示" style={{ width: 24, height: 24 }} onClick={() => dismissNotice(notice.id)}>
        <X size={14} />
      </button>
    </div>
  );
}
