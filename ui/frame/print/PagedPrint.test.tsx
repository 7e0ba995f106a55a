import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { watchNotices, type Notice } from '../notices';
import type { ViewerHandle } from '../viewerProps';
import type { PagedPrint } from './pagedPrint';
import { PrintController } from './PrintController';
import { PRINT_ROOT_ID } from './printRoot';
import { requestPrint } from './requestPrint';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

interface Message {
  readonly request: string;
  readonly [member: string]: unknown;
}

/**
 * The desktop host as the page meets it: print-pages asks the page for each page in turn through
 * window.qlPrintPage (one at a time, as the host's print operation does) and answers once the
 * pages are done; a page the test holds back waits until released.
 */
function fakeHost() {
  const messages: Message[] = [];
  const answers: unknown[] = [];
  const held: (() => void)[] = [];
  let holdPages = false;
  let cancelled = false;
  const postMessage = async (message: Message): Promise<unknown> => {
    messages.push(message);
    if (message.request === 'print-cancel') {
      cancelled = true;
      return true;
    }
    if (message.request !== 'print-pages') throw new Error('unknown request');
    const pages = message.pages as { width_mm: number; height_mm: number }[];
    for (let index = 0; index < pages.length; index++) {
      if (holdPages) await new Promise<void>((resolve) => held.push(resolve));
      const answer = await window.qlPrintPage!(index, Math.round(pages[index].width_mm * 2), Math.round(pages[index].height_mm * 2));
      answers.push(answer);
      if (answer === 'cancelled') return 'cancelled';
    }
    return cancelled ? 'cancelled' : 'printed';
  };
  window.webkit = { messageHandlers: { qlHost: { postMessage: postMessage as (m: unknown) => Promise<unknown> } } };
  return {
    messages,
    answers,
    hold: () => void (holdPages = true),
    /** Lets the next held page go, once the host has reached it. */
    release: () =>
      act(async () => {
        await vi.waitFor(() => expect(held.length).toBeGreaterThan(0));
        held.shift()!();
      }),
  };
}

/** A two-page document (A4 portrait, then A4 landscape) whose pictures name the page and size asked. */
function pagedViewer() {
  const asked: [number, number, number][] = [];
  const pagedPrint: PagedPrint = {
    pages: [
      { widthMm: 210, heightMm: 297 },
      { widthMm: 297, heightMm: 210 },
    ],
    pageImage: async (index, width, height) => {
      asked.push([index, width, height]);
      return new Blob([`page ${index} ${width}x${height}`], { type: 'image/png' });
    },
  };
  const print = vi.fn(async () => document.createElement('section'));
  return { handle: { dirty: false, print, pagedPrint } satisfies ViewerHandle, asked, print };
}

let host: HTMLElement;
let root: Root;
let notices: readonly Notice[] = [];
let stopWatching: () => void;

const panel = () => document.querySelector('[data-testid=print-progress]');
/** Waits for a state: pictures are encoded asynchronously, so a busy machine takes a while. */
const until = (check: () => void) =>
  vi.waitFor(
    async () => {
      await act(async () => undefined);
      check();
    },
    { timeout: 10_000 },
  );

beforeEach(() => {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  stopWatching = watchNotices((list) => (notices = list));
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
  stopWatching();
  delete window.webkit;
  delete window.qlPrintPage;
  vi.restoreAllMocks();
});

describe('page-by-page print in the host', () => {
  it('asks the host to print each page on its own paper and draws each page it asks for, one at a time', async () => {
    const desktop = fakeHost();
    desktop.hold();
    const viewer = pagedViewer();
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    await act(async () => root.render(<PrintController target={() => ({ name: '合同.pdf', handle: viewer.handle })} />));
    let taken: boolean | undefined;
    await act(async () => void (taken = requestPrint(true)));
    expect(taken).toBe(true);
    expect(desktop.messages[0]).toEqual({
      request: 'print-pages',
      title: '合同.pdf',
      to_file: true,
      pages: [
        { width_mm: 210, height_mm: 297 },
        { width_mm: 297, height_mm: 210 },
      ],
    });
    // While the host's dialog is open (no page asked yet), the page shows nothing.
    expect(panel()).toBeNull();
    await desktop.release();
    await until(() => expect(panel()?.textContent).toContain('正在打印… 1 / 2'));
    await desktop.release();
    await until(() => expect(panel()).toBeNull());
    expect(viewer.asked).toEqual([
      [0, 420, 594],
      [1, 594, 420],
    ]);
    expect(desktop.answers).toEqual([btoa('page 0 420x594'), btoa('page 1 594x420')]);
    expect(window.qlPrintPage).toBeUndefined();
    // The host printed it: no print view was built, nothing went through the browser's print.
    expect(viewer.print).not.toHaveBeenCalled();
    expect(print).not.toHaveBeenCalled();
    expect(document.getElementById(PRINT_ROOT_ID)).toBeNull();
    expect(notices).toEqual([]);
  });

  it('draws the next page of the same paper while the host writes this one, one page ahead at most', async () => {
    const desktop = fakeHost();
    desktop.hold();
    const viewer = pagedViewer();
    viewer.handle.pagedPrint = { ...viewer.handle.pagedPrint, pages: [0, 1, 2].map(() => ({ widthMm: 210, heightMm: 297 })) };
    await act(async () => root.render(<PrintController target={() => ({ name: 'a.pdf', handle: viewer.handle })} />));
    await act(async () => requestPrint());
    await desktop.release();
    await until(() => expect(viewer.asked.map(([index]) => index)).toEqual([0, 1]));
    await desktop.release();
    await until(() => expect(viewer.asked.map(([index]) => index)).toEqual([0, 1, 2]));
    await desktop.release();
    await until(() => expect(desktop.answers).toHaveLength(3));
    expect(viewer.asked.map(([index]) => index)).toEqual([0, 1, 2]);
    expect(desktop.answers).toEqual([0, 1, 2].map((i) => btoa(`page ${i} 420x594`)));
  });

  it('取消 tells the host and the page in flight answers that it was cancelled', async () => {
    const desktop = fakeHost();
    desktop.hold();
    const viewer = pagedViewer();
    let releasePicture: (() => void) | undefined;
    const draw = viewer.handle.pagedPrint.pageImage;
    viewer.handle.pagedPrint = {
      ...viewer.handle.pagedPrint,
      pageImage: (...args) => new Promise<void>((r) => (releasePicture = r)).then(() => draw(...args)),
    };
    await act(async () => root.render(<PrintController target={() => ({ name: 'a.pdf', handle: viewer.handle })} />));
    await act(async () => requestPrint());
    await desktop.release();
    await until(() => expect(panel()?.textContent).toContain('取消'));
    const cancel = [...panel()!.querySelectorAll('button')].find((b) => b.textContent === '取消')!;
    await act(async () => cancel.click());
    expect(desktop.messages.map((m) => m.request)).toEqual(['print-pages', 'print-cancel']);
    await act(async () => releasePicture?.());
    await until(() => expect(desktop.answers).toEqual(['cancelled']));
    await until(() => expect(panel()).toBeNull());
    expect(notices).toEqual([]);
  });

  it.each<[string, number, number, number]>([
    ['a page past the end', 2, 10, 10],
    ['a negative page', -1, 10, 10],
    ['a fractional size', 0, 10.5, 10],
    ['an empty size', 0, 0, 10],
    ['a size no picture should have', 0, 100_000, 100_000],
  ])('a host asking for %s is refused', async (_, index, width, height) => {
    fakeHost();
    const viewer = pagedViewer();
    let answer: unknown = 'never asked';
    window.webkit!.messageHandlers!.qlHost = {
      postMessage: async () => {
        answer = await window.qlPrintPage!(index, width, height).catch((error: unknown) => error);
        return 'failed';
      },
    };
    await act(async () => root.render(<PrintController target={() => ({ name: 'a.pdf', handle: viewer.handle })} />));
    await act(async () => requestPrint());
    await until(() => expect(answer).toBeInstanceOf(RangeError));
    expect(viewer.asked).toEqual([]);
  });

  it('without the host, the same view prints through its print view', async () => {
    const viewer = pagedViewer();
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    await act(async () => root.render(<PrintController target={() => ({ name: 'a.pdf', handle: viewer.handle })} />));
    await act(async () => requestPrint());
    await until(() => expect(viewer.print).toHaveBeenCalledTimes(1));
    expect(print).toHaveBeenCalledTimes(1);
    expect(viewer.asked).toEqual([]);
  });
});
