import { failureText } from './failureText';

/**
 * A failure shown where it happened (a view, a sheet, a slide): the plain line, and the component's
 * own message behind 详情. Never inside an editable field.
 */
export function FailureNotice({ error, prefix = '无法打开：' }: { error: unknown; prefix?: string }) {
  const { text, detail } = failureText(error);
  return (
    <div role="alert" style={{ padding: 24, color: 'var(--fg)' }}>
      <div style={{ fontSize: 14, fontWeight: 600 }}>{prefix + text}</div>
      {detail && (
        <details style={{ marginTop: 8, fontSize: 12, color: 'var(--muted-fg)' }}>
          <summary style={{ cursor: 'pointer' }}>详情</summary>
          <div style={{ marginTop: 4, wordBreak: 'break-all', userSelect: 'text' }}>{detail}</div>
        </details>
      )}
    </div>
  );
}
