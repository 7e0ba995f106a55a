import { Component, type ErrorInfo, type ReactNode } from 'react';
import { failureText } from './failureText';

interface State {
  error: Error | null;
}

/**
 * Catches a view that fails while drawing. Each tab has its own boundary, so the panel stays in
 * the failed tab until "重试" while the other tabs go on working. The failure reads in plain
 * words; the component's own message is behind 详情.
 */
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('[ErrorBoundary]', error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div
        role="alert"
        style={{
          height: '100%',
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          justifyContent: 'center',
          gap: 12,
          padding: 24,
        }}
      >
        <div style={{ fontSize: 15, fontWeight: 600 }}>界面出现异常，已安全拦截</div>
        <FailureLine error={error} />
        <button className="btn primary" onClick={() => this.setState({ error: null })}>
          重试
        </button>
      </div>
    );
  }
}

function FailureLine({ error }: { error: Error }) {
  const { text, detail } = failureText(error);
  return (
    <div style={{ fontSize: 12, color: 'var(--muted-fg)', maxWidth: 560, textAlign: 'center' }}>
      <div>{text}</div>
      {detail && (
        <details style={{ marginTop: 6 }}>
          <summary style={{ cursor: 'pointer' }}>详情</summary>
          <div style={{ marginTop: 4, wordBreak: 'break-all', userSelect: 'text' }}>{detail}</div>
        </details>
      )}
    </div>
  );
}
