import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it, vi } from 'vitest';
import { ErrorBoundary } from './ErrorBoundary';
import { viewerOnFirstUse } from './viewerOnFirstUse';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const Shown = ({ name }: { name: string }) => <p>{`已打开 ${name}`}</p>;

async function mount(element: React.ReactNode) {
  const host = document.createElement('div');
  const root = createRoot(host);
  await act(async () => root.render(element));
  return { host, root };
}

describe('viewerOnFirstUse', () => {
  it('loads the module once, on first show, and later views draw at once', async () => {
    const load = vi.fn(async () => Shown);
    const Viewer = viewerOnFirstUse(load);
    expect(load).not.toHaveBeenCalled();

    const first = await mount(<Viewer name="a.pdf" />);
    expect(first.host.textContent).toBe('已打开 a.pdf');

    const second = document.createElement('div');
    const root = createRoot(second);
    act(() => root.render(<Viewer name="b.pdf" />));
    expect(second.textContent).toBe('已打开 b.pdf'); // no empty first frame once loaded
    expect(load).toHaveBeenCalledTimes(1);
    act(() => { first.root.unmount(); root.unmount(); });
  });

  it('a failed load reaches the error boundary and the next show loads again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const load = vi.fn<() => Promise<typeof Shown>>()
      .mockRejectedValueOnce(new Error('模块加载失败'))
      .mockResolvedValueOnce(Shown);
    const Viewer = viewerOnFirstUse(load);

    const failed = await mount(<ErrorBoundary><Viewer name="a.pdf" /></ErrorBoundary>);
    expect(failed.host.querySelector('[role=alert]')?.textContent).toContain('模块加载失败');

    const again = await mount(<Viewer name="a.pdf" />);
    expect(again.host.textContent).toBe('已打开 a.pdf');
    expect(load).toHaveBeenCalledTimes(2);
    act(() => { failed.root.unmount(); again.root.unmount(); });
    vi.restoreAllMocks();
  });
});
