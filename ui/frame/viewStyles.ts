import type { CSSProperties } from 'react';

/** The one-row toolbar every document view puts above its document area. */
export const VIEW_TOOLBAR_STYLE: CSSProperties = {
  display: 'flex',
  gap: 8,
  alignItems: 'center',
  padding: '8px 12px',
  background: 'var(--card)',
  borderBottom: '1px solid var(--border)',
};
