import { Component, type ErrorInfo, type ReactNode } from 'react';

interface State {
  error: Error | null;
}

/** Catches a viewer that fails while drawing; the panel stays until "重试", whatever tab is chosen meanwhile. */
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
        <div
          style={{ fontSize: 12, color: 'var(--muted-fg)', maxWidth: 560, wordBreak: 'break-all', textAlign: 'center' }}
        >
          {error.message}
        </div>
        <button className="btn primary" onClick={() => this.setState({ error: null })}>
          重试
        </button>
      </div>
    );
  }
}
