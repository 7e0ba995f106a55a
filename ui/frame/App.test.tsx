import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OpenedFile } from './fileIntake';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The frame with a viewer table holding one viewer that fails while drawing, and a chooser that
// hands out the files queued here.
const chosen: OpenedFile[] = [];
const prepareViewers = vi.hoisted(() => vi.fn());
vi.mock('../viewers', () => ({
  VIEWERS: {
    boom: ({ file }: { file: OpenedFile }) => {
      throw new Error(`视图绘制失败（${file.name}）`);
    },
  },
  prepareViewers,
}));
vi.mock('./fileIntake', async (original) => ({
  ...(await original<typeof import('./fileIntake')>()),
  pickFile: async () => chosen.shift(),
}));

const { App } = await import('./App');

const file = (name: string): OpenedFile => ({ name, ext: name.slice(name.lastIndexOf('.') + 1), buffer: new ArrayBuffer(1) });

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('App with a viewer that fails while drawing', () => {
  it('catches it with one console line, keeps the panel across tabs until 重试', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    await act(async () => root.render(<App />));
    const open = async (f: OpenedFile) => {
      chosen.push(f);
      await act(async () => [...host.querySelectorAll('button')].find((b) => b.textContent?.includes('打开文件'))!.click());
    };
    const alert = () => host.querySelector('[role=alert]');

    await open(file('ok.txt'));
    // The viewers start while the user is still in the open dialog.
    expect(prepareViewers).toHaveBeenCalled();
    await open(file('bad.boom'));
    expect(alert()?.textContent).toContain('界面出现异常，已安全拦截');
    expect(alert()?.textContent).toContain('视图绘制失败（bad.boom）');
    // React reports a caught error through console.error too; the boundary's own line is counted.
    expect(logged.mock.calls.filter((c) => c[0] === '[ErrorBoundary]')).toHaveLength(1);

    // Each tab keeps its own view: the failed one keeps its panel, the other shows its own content.
    const tab = (name: string) => [...host.querySelectorAll<HTMLElement>('[role=tab]')].find((t) => t.textContent === name)!;
    const shown = () => [...host.querySelectorAll<HTMLElement>('main > div')].find((d) => d.style.display !== 'none')!;
    await act(async () => tab('ok.txt').click());
    expect(shown().querySelector('[role=alert]')).toBeNull();
    expect(shown().textContent).toContain('不支持的文件格式：.txt');
    await act(async () => tab('bad.boom').click());
    expect(shown().querySelector('[role=alert]')).not.toBeNull();
    act(() => root.unmount());
    host.remove();
  });
});
