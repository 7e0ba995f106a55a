import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OpenedFile } from './fileIntake';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The frame with a viewer table holding one viewer that fails while drawing, and a chooser that
// hands out the files queued here.
const chosen: OpenedFile[] = [];
const prepareViewers = vi.hoisted(() => vi.fn());
// `edit` files open in a view that becomes edited at a click, saves as `saveResult` says and finds
// the words of its file name.
const saveResult = vi.hoisted(() => ({ ok: true, saved: [] as string[] }));
const reveals = vi.hoisted(() => [] as number[]);
vi.mock('../viewers', async () => {
  const { useCallback, useMemo, useState } = await import('react');
  const { useViewerHandle } = await import('./useViewerHandle');
  function EditView({ file, onHandle }: import('./viewerProps').ViewerProps) {
    const [dirty, setDirty] = useState(false);
    const save = useCallback(async () => {
      saveResult.saved.push(file.name);
      if (saveResult.ok) setDirty(false);
      return saveResult.ok;
    }, [file]);
    const find = useMemo(() => {
      const words = file.name.split(/[-.]/);
      return {
        search: (query: string, report: (hits: number, done: boolean) => void) => {
          report(words.filter((w) => w.includes(query)).length, true);
          return () => undefined;
        },
        reveal: (k: number) => void reveals.push(k),
        clear: () => void reveals.push(-1),
      };
    }, [file]);
    useViewerHandle(onHandle, { dirty, save, find });
    return <button onClick={() => setDirty(true)}>{`改${file.name}`}</button>;
  }
  return {
    VIEWERS: {
      boom: ({ file }: { file: OpenedFile }) => {
        throw new Error(`视图绘制失败（${file.name}）`);
      },
      edit: EditView,
    },
    prepareViewers,
  };
});
vi.mock('./fileIntake', async (original) => ({
  ...(await original<typeof import('./fileIntake')>()),
  pickFiles: async () => chosen.splice(0, 1),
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

    // The failure stays in its own tab; the other tab works on.
    const tab = (name: string) => [...host.querySelectorAll<HTMLElement>('[role=tab]')].find((t) => t.textContent === name)!;
    await act(async () => tab('ok.txt').click());
    expect(host.textContent).toContain('不支持的文件格式：.txt');
    expect(alert()?.closest<HTMLElement>('main > div')?.style.display).toBe('none');

    // 重试 draws the view afresh: it fails again and is caught again.
    await act(async () => tab('bad.boom').click());
    await act(async () => [...alert()!.querySelectorAll('button')].find((b) => b.textContent === '重试')!.click());
    expect(alert()?.textContent).toContain('视图绘制失败（bad.boom）');
    expect(logged.mock.calls.filter((c) => c[0] === '[ErrorBoundary]')).toHaveLength(2);
    act(() => root.unmount());
    host.remove();
  });
});

describe('App with edited views', () => {
  let host: HTMLDivElement;
  let root: ReturnType<typeof createRoot>;
  const button = (text: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === text);
  const tabs = () => [...host.querySelectorAll<HTMLElement>('[role=tab]')];
  const tabNamed = (name: string) => tabs().find((t) => t.textContent === name)!;
  const activeName = () => host.querySelector('[role=tab][aria-selected=true]')?.textContent;
  const dialog = () => host.querySelector<HTMLElement>('[role=dialog]');
  const press = async (key: string, mods: { ctrlKey?: boolean; shiftKey?: boolean } = {}) =>
    act(async () => {
      (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mods }));
    });
  const open = async (...names: string[]) => {
    chosen.push(...names.map(file));
    for (const _ of names) await act(async () => button('打开文件')!.click());
  };
  const edit = async (name: string) => {
    await act(async () => tabNamed(name).click());
    await act(async () => button(`改${name}`)!.click());
  };

  beforeEach(async () => {
    saveResult.ok = true;
    saveResult.saved = [];
    reveals.length = 0;
    host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    await act(async () => root.render(<App />));
  });
  afterEach(() => {
    act(() => root.unmount());
    host.remove();
    delete window.qlBeforeClose;
  });

  it('marks an edited tab, asks before closing it, and keeps it when 取消 or a failed save', async () => {
    await open('a.edit', 'b.edit', 'c.edit');
    await edit('b.edit');
    expect(tabs().map((t) => !!t.querySelector('[data-testid=edited-dot]'))).toEqual([false, true, false]);

    await act(async () => tabNamed('b.edit').querySelector('button')!.click());
    expect(dialog()?.textContent).toContain('是否保存对「b.edit」的修改？');
    expect(document.activeElement?.textContent).toBe('保存');
    // Focus stays inside: Tab wraps from the last button to the first, Shift+Tab back.
    await press('Tab');
    await press('Tab');
    expect(document.activeElement?.textContent).toBe('取消');
    await press('Tab');
    expect(document.activeElement?.textContent).toBe('保存');
    await press('Tab', { shiftKey: true });
    expect(document.activeElement?.textContent).toBe('取消');
    // The frame's keys do nothing behind the panel; Esc is 取消.
    await press('w', { ctrlKey: true });
    await press('Escape');
    expect(dialog()).toBeNull();
    expect(tabs()).toHaveLength(3);

    saveResult.ok = false;
    await act(async () => tabNamed('b.edit').querySelector('button')!.click());
    await act(async () => button('保存')!.click());
    expect(saveResult.saved).toEqual(['b.edit']);
    expect(tabs()).toHaveLength(3);

    saveResult.ok = true;
    await act(async () => tabNamed('b.edit').querySelector('button')!.click());
    await act(async () => button('保存')!.click());
    // Saved and closed; the right neighbour takes over.
    expect(tabs().map((t) => t.textContent)).toEqual(['a.edit', 'c.edit']);
    expect(activeName()).toBe('c.edit');

    await edit('c.edit');
    await act(async () => tabNamed('c.edit').querySelector('button')!.click());
    await act(async () => button('不保存')!.click());
    expect(tabs().map((t) => t.textContent)).toEqual(['a.edit']);
    expect(saveResult.saved).toEqual(['b.edit', 'b.edit']);
  });

  it('saves with Ctrl+S, closes one tab with Ctrl+W and cycles with Ctrl+Tab and Ctrl+PageUp', async () => {
    await open('a.edit', 'b.edit', 'c.edit');
    await edit('b.edit');
    await press('s', { ctrlKey: true });
    expect(saveResult.saved).toEqual(['b.edit']);
    expect(host.querySelector('[data-testid=edited-dot]')).toBeNull();

    await press('Tab', { ctrlKey: true });
    expect(activeName()).toBe('c.edit');
    await press('Tab', { ctrlKey: true });
    expect(activeName()).toBe('a.edit');
    await press('PageUp', { ctrlKey: true });
    expect(activeName()).toBe('c.edit');
    await press('Tab', { ctrlKey: true, shiftKey: true });
    expect(activeName()).toBe('b.edit');

    await press('w', { ctrlKey: true }); // not edited since the save: closes without asking
    expect(dialog()).toBeNull();
    expect(tabs().map((t) => t.textContent)).toEqual(['a.edit', 'c.edit']);
    expect(activeName()).toBe('c.edit');
  });

  it('asks once before the window closes, naming every edited tab', async () => {
    await open('a.edit', 'b.edit', 'c.edit');
    let answer = window.qlBeforeClose!();
    expect(await answer).toBe(true); // nothing edited: no question

    await edit('a.edit');
    await edit('c.edit');
    await act(async () => void (answer = window.qlBeforeClose!()));
    expect(dialog()?.textContent).toContain('「a.edit」、「c.edit」');
    // A second close while the question is up is not a second question.
    expect(await window.qlBeforeClose!()).toBe(false);
    await act(async () => button('取消')!.click());
    expect(await answer).toBe(false);

    saveResult.ok = false;
    await act(async () => void (answer = window.qlBeforeClose!()));
    await act(async () => button('保存')!.click());
    expect(await answer).toBe(false);
    expect(saveResult.saved).toEqual(['a.edit']);

    saveResult.ok = true;
    await act(async () => void (answer = window.qlBeforeClose!()));
    await act(async () => button('保存')!.click());
    expect(await answer).toBe(true);
    expect(saveResult.saved).toEqual(['a.edit', 'a.edit', 'c.edit']);

    await edit('b.edit');
    await act(async () => void (answer = window.qlBeforeClose!()));
    await act(async () => button('不保存')!.click());
    expect(await answer).toBe(true);
  });

  it('finds through the active view: N / M, Enter and Shift+Enter step, Esc closes and clears', async () => {
    await open('apple-pie-apple.edit', 'notes.txt');
    await press('f', { ctrlKey: true });
    const field = () => host.querySelector<HTMLInputElement>('[role=search] input');
    const count = () => host.querySelector('[data-testid=find-count]')?.textContent;
    // A view without a provider says so quietly.
    expect(document.activeElement).toBe(field());
    expect(count()).toBe('此文档不支持查找');

    await act(async () => tabNamed('apple-pie-apple.edit').click());
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    await act(async () => {
      setValue.call(field(), 'app');
      field()!.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(count()).toBe('1 / 2');
    expect(reveals.at(-1)).toBe(0);
    await press('Enter');
    expect(count()).toBe('2 / 2');
    await press('Enter');
    expect(count()).toBe('1 / 2');
    await press('Enter', { shiftKey: true });
    expect(count()).toBe('2 / 2');
    expect(reveals.slice(-3)).toEqual([1, 0, 1]);

    await press('Escape');
    expect(host.querySelector('[role=search]')).toBeNull();
    expect(reveals.at(-1)).toBe(-1);
  });
});
