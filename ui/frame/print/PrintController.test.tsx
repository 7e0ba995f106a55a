import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { watchNotices, type Notice } from '../notices';
import type { ViewerHandle } from '../viewerProps';
import { PRINT_UNSUPPORTED, type PrintTarget } from './printDocument';
import { PrintController } from './PrintController';
import { PRINT_ROOT_ID } from './printRoot';
import { requestPrint } from './requestPrint';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** A viewer whose print view is built in three steps the test releases one at a time. */
function steppedViewer() {
  const steps: (() => void)[] = [];
  let signal: AbortSignal | undefined;
  const print: NonNullable<ViewerHandle['print']> = async (progress, s) => {
    signal = s;
    for (let done = 0; done < 3; done++) {
      progress(done, 3);
      await new Promise<void>((resolve) => steps.push(resolve));
      if (s.aborted) throw new DOMException('cancelled', 'AbortError');
    }
    const tree = document.createElement('section');
    tree.textContent = '文档正文';
    return tree;
  };
  return {
    handle: { dirty: false, print } satisfies ViewerHandle,
    step: () => act(async () => steps.shift()?.()),
    signal: () => signal,
  };
}

let host: HTMLElement;
let root: Root;
let notices: readonly Notice[] = [];
let stopWatching: () => void;

async function mount(target: PrintTarget | undefined) {
  await act(async () => root.render(<PrintController target={() => target} />));
}

const panel = () => document.querySelector('[data-testid=print-progress]');
const printRoot = () => document.getElementById(PRINT_ROOT_ID);

/** The print media's rule that hides everything but the print root. */
function hiddenWhilePrinting(element: Element): boolean {
  for (const sheet of document.styleSheets) {
    for (const rule of sheet.cssRules) {
      if (!(rule instanceof CSSMediaRule) || !rule.media.mediaText.includes('print')) continue;
      for (const inner of rule.cssRules) {
        if (inner instanceof CSSStyleRule && /display:\s*none/.test(inner.style.cssText) && element.matches(inner.selectorText)) return true;
      }
    }
  }
  return false;
}

beforeEach(() => {
  host = document.createElement('div');
  host.id = 'root';
  document.body.append(host);
  root = createRoot(host);
  stopWatching = watchNotices((list) => (notices = list));
  document.title = '青岚办公';
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
  stopWatching();
  vi.restoreAllMocks();
});

describe('print mode', () => {
  it('shows progress, then prints only the viewer’s tree under the file’s name, and takes it out afterwards', async () => {
    const viewer = steppedViewer();
    await mount({ name: '季度报告.pptx', handle: viewer.handle });
    let seen: { inRoot: boolean; frameHidden: boolean; rootShown: boolean; title: string } | undefined;
    const print = vi.spyOn(window, 'print').mockImplementation(() => {
      const tree = printRoot()!;
      seen = {
        inRoot: tree.textContent === '文档正文',
        frameHidden: hiddenWhilePrinting(host),
        rootShown: !hiddenWhilePrinting(tree),
        title: document.title,
      };
      window.dispatchEvent(new Event('afterprint'));
    });

    let taken = false;
    await act(async () => void (taken = requestPrint()));
    expect(taken).toBe(true); // the host hears that a print follows
    expect(panel()?.textContent).toContain('正在准备打印… 0 / 3');
    await viewer.step();
    expect(panel()?.textContent).toContain('正在准备打印… 1 / 3');
    await viewer.step();
    await viewer.step();
    await act(async () => new Promise((r) => setTimeout(r, 0)));

    expect(print).toHaveBeenCalledTimes(1);
    expect(seen).toEqual({ inRoot: true, frameHidden: true, rootShown: true, title: '季度报告.pptx' });
    expect(printRoot()).toBeNull();
    expect(document.title).toBe('青岚办公');
    expect(panel()).toBeNull();
  });

  it.each([
    ['Chromium: both events inside print()', ['beforeprint', 'afterprint'], false],
    ['WebKit after 打印: beforeprint inside, afterprint once the pages are drawn', ['beforeprint'], true],
    ['WebKit after 取消 in the dialog: no events at all', [], false],
  ])('%s', async (_, inside, waitsForAfterprint) => {
    const tree = document.createElement('section');
    await mount({ name: 'a.pptx', handle: { dirty: false, print: async () => tree } });
    const print = vi.spyOn(window, 'print').mockImplementation(() => {
      for (const type of inside) window.dispatchEvent(new Event(type));
    });
    await act(async () => requestPrint());
    await act(async () => new Promise((r) => setTimeout(r, 0)));
    expect(print).toHaveBeenCalledTimes(1);
    expect(printRoot() !== null).toBe(waitsForAfterprint);
    // The next print waits for this one to end.
    await act(async () => requestPrint());
    await act(async () => new Promise((r) => setTimeout(r, 0)));
    expect(print).toHaveBeenCalledTimes(waitsForAfterprint ? 1 : 2);
    window.dispatchEvent(new Event('afterprint'));
    await act(async () => new Promise((r) => setTimeout(r, 0)));
    expect(printRoot()).toBeNull();
  });

  it.each<[string, string | null, object[]]>([
    ['a landscape slide', '254.00mm 142.88mm', [{ request: 'page-setup', width_mm: 254, height_mm: 142.88 }]],
    ['a portrait A4 page', '210mm 297mm', [{ request: 'page-setup', width_mm: 210, height_mm: 297 }]],
    ['no size', null, []],
    ['a size in other units', '8.5in 11in', []],
  ])('the host hears the paper of %s before the dialog opens', async (_, size, expected) => {
    const asked: object[] = [];
    const order: string[] = [];
    window.webkit = {
      messageHandlers: {
        qlHost: {
          postMessage: async (message: unknown) => {
            asked.push(message as object);
            order.push('page-setup');
            return true;
          },
        },
      },
    };
    const tree = document.createElement('section');
    if (size !== null) tree.setAttribute('data-print-page', size);
    await mount({ name: 'a.pptx', handle: { dirty: false, print: async () => tree } });
    vi.spyOn(window, 'print').mockImplementation(() => void order.push('print'));
    try {
      await act(async () => requestPrint());
      await act(async () => new Promise((r) => setTimeout(r, 0)));
    } finally {
      delete window.webkit;
    }
    expect(asked).toEqual(expected);
    expect(order).toEqual([...expected.map(() => 'page-setup'), 'print']);
  });

  it('waits for every picture to load (or fail) before printing, and leaves decoding to the drawing of each page', async () => {
    const tree = document.createElement('section');
    const images = ['a', 'b', 'c'].map((name, i) => {
      const img = document.createElement('img');
      img.src = `blob:page-${name}`;
      Object.defineProperty(img, 'complete', { configurable: true, get: () => i === 0 || img.dataset.done === '1' });
      img.decode = vi.fn(() => Promise.resolve());
      tree.appendChild(img);
      return img;
    });
    await mount({ name: 'a.pdf', handle: { dirty: false, print: async () => tree } });
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    await act(async () => requestPrint());
    await act(async () => new Promise((r) => setTimeout(r, 0)));
    const arrive = async (img: HTMLImageElement, type: 'load' | 'error') => {
      img.dataset.done = '1';
      await act(async () => void img.dispatchEvent(new Event(type)));
      await act(async () => new Promise((r) => setTimeout(r, 0)));
    };
    await arrive(images[1], 'error');
    expect(print).not.toHaveBeenCalled();
    await arrive(images[2], 'load');
    expect(print).toHaveBeenCalledTimes(1);
    expect(images.map((img) => img.decoding)).toEqual(['sync', 'sync', 'sync']);
    for (const img of images) expect(img.decode).not.toHaveBeenCalled();
  });

  it('取消 stops the viewer and prints nothing, without a notice', async () => {
    const viewer = steppedViewer();
    await mount({ name: 'a.xlsx', handle: viewer.handle });
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    await act(async () => requestPrint());
    await viewer.step();
    const cancel = [...panel()!.querySelectorAll('button')].find((b) => b.textContent === '取消')!;
    await act(async () => cancel.click());
    expect(viewer.signal()?.aborted).toBe(true);
    await viewer.step();
    expect(panel()).toBeNull();
    expect(print).not.toHaveBeenCalled();
    expect(printRoot()).toBeNull();
    expect(notices).toEqual([]);
  });

  it.each<[string, PrintTarget | undefined, string]>([
    ['a view without a print view', { name: 'a.doc', handle: { dirty: false } }, PRINT_UNSUPPORTED],
    ['no open tab', undefined, '没有打开的文档可打印'],
    [
      'a print view that fails',
      { name: 'a.pdf', handle: { dirty: false, print: async () => Promise.reject(new Error('truncated stream')) } },
      '无法准备打印：文件已损坏或不完整',
    ],
  ])('%s: a notice in plain Chinese, nothing printed', async (_, target, text) => {
    await mount(target);
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    let taken: boolean | undefined;
    await act(async () => void (taken = requestPrint()));
    await act(async () => new Promise((r) => setTimeout(r, 0)));
    expect(print).not.toHaveBeenCalled();
    expect(taken).toBe(target?.handle?.print !== undefined);
    expect(notices.at(-1)?.text).toBe(text);
    expect(panel()).toBeNull();
  });

  it('Ctrl+P starts a print and is kept from the browser; a second request while one runs is ignored', async () => {
    const viewer = steppedViewer();
    const printView = vi.spyOn(viewer.handle, 'print');
    await mount({ name: 'a.pptx', handle: viewer.handle });
    const key = new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, bubbles: true, cancelable: true });
    await act(async () => document.body.dispatchEvent(key));
    expect(key.defaultPrevented).toBe(true);
    await act(async () => requestPrint());
    expect(printView).toHaveBeenCalledTimes(1);
    expect(panel()).not.toBeNull();
  });
});
