import JSZip from 'jszip';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ViewerHandle } from '../frame/viewerProps';
import type { Slide } from './model';
import type { SlideReaders } from './reading/readSlideFile';
import { CONTENT_TYPES } from './testPackages';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The view with readers the test controls and downloads caught instead of offered.
const readers: SlideReaders = { readLegacy: vi.fn(), readPackage: vi.fn() };
vi.mock('./reading/slideReaders', () => ({ SLIDE_READERS: readers }));
const downloads: Array<{ name: string; bytes: Uint8Array }> = [];
vi.mock('../frame/fileIntake', async (original) => ({
  ...(await original<typeof import('../frame/fileIntake')>()),
  saveDownload: async (name: string, bytes: Uint8Array) => {
    downloads.push({ name, bytes });
    return { name };
  },
}));
const { SlideView } = await import('./SlideView');

const slide = (runs: string[]): Slide => ({
  W: 12192000, H: 6858000, bgColor: '#FFFFFF', bgImg: '', runs, runSources: runs.map((_, i) => i),
  shapes: [{ x: 0, y: 0, cx: 12700, cy: 12700, isPic: false, lines: runs, color: '#000000', fontSize: 1800, bold: false, align: 'left', img: '', fill: null, rounded: false }],
});

let host: HTMLDivElement;
let root: Root;
beforeEach(() => {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  downloads.length = 0;
  handles = [];
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

let handles: ViewerHandle[] = [];
const onHandle = (handle: ViewerHandle) => void handles.push(handle);
const lastHandle = () => handles[handles.length - 1];

async function show(buffer: ArrayBuffer, name = '周报.pptx', active = true) {
  const file = { name, ext: 'pptx', buffer };
  await act(async () => root.render(<SlideView file={file} active={active} onHandle={onHandle} />));
  return async (nowActive: boolean) => act(async () => root.render(<SlideView file={file} active={nowActive} onHandle={onHandle} />));
}
const press = async (key: string, init: KeyboardEventInit = {}) => act(async () => void window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, ...init })));
const button = (label: string) => host.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`) ?? [...host.querySelectorAll('button')].find((b) => b.textContent?.includes(label))!;
const click = async (element: Element, at = { clientX: 0, clientY: 0 }) =>
  act(async () => void element.dispatchEvent(new MouseEvent('click', { bubbles: true, ...at })));
const text = () => host.textContent ?? '';
const packageBuffer = async () =>
  (
    await new JSZip()
      .file('[Content_Types].xml', CONTENT_TYPES)
      .file('ppt/presentation.xml', '<p:presentation/>')
      .file('ppt/slides/slide1.xml', '<p:sld/>')
      .generateAsync({ type: 'uint8array' })
  ).slice().buffer;

describe('SlideView', () => {
  it('shows a package without slides as page 0 of 0, stays there, and says the page has no text', async () => {
    vi.mocked(readers.readPackage).mockResolvedValueOnce({ slidePaths: [], slides: [] });
    await show(await packageBuffer());
    await click(button('下一页'));
    await click(button('上一页'));
    expect(text()).toContain('0 / 0');
    expect(text()).toContain('文本替换（第 0 页 · 共 0 段）');
    expect(text()).toContain('本页无文本（仅图片）');
    expect(host.querySelector('[data-testid=slide] svg')).toBeNull();
  });

  it('saves the package unchanged, under the opened name, when pressed while the slides are still read', async () => {
    vi.mocked(readers.readPackage).mockReturnValueOnce(new Promise(() => undefined));
    const buffer = await packageBuffer();
    await show(buffer);
    expect(text()).toContain('正在解析演示文稿…');
    await click(button('保存文本修改'));
    await act(() => vi.waitFor(() => expect(downloads.map((d) => d.name)).toEqual(['周报.pptx'])));
    const saved = await JSZip.loadAsync(downloads[0].bytes);
    expect(await saved.file('ppt/slides/slide1.xml')!.async('string')).toBe('<p:sld/>');
  });

  it('keeps each slide\'s rewritten texts in the panel while the scene shows them as read', async () => {
    vi.mocked(readers.readPackage).mockResolvedValueOnce({ slidePaths: [], slides: [slide(['甲', '乙']), slide(['丙'])] });
    await show(await packageBuffer());
    const area = () => host.querySelector('textarea')!;
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
    await act(async () => {
      setValue.call(area(), '新甲\n两行');
      area().dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(host.querySelector('tspan')!.textContent).toBe('甲');
    await click(button('下一页'));
    expect([...host.querySelectorAll('textarea')].map((a) => a.value)).toEqual(['丙']);
    await click(button('上一页'));
    expect([...host.querySelectorAll('textarea')].map((a) => a.value)).toEqual(['新甲\n两行', '乙']);
    expect(text()).toContain('文本替换（第 1 页 · 共 2 段）');
  });

  it('puts a comment made with the comment button near the top centre of its own slide only', async () => {
    vi.mocked(readers.readPackage).mockResolvedValueOnce({ slidePaths: [], slides: [slide(['甲']), slide(['乙'])] });
    await show(await packageBuffer());
    await click(button('批注'), { clientX: 300, clientY: 40 });
    const input = host.querySelector<HTMLInputElement>('input[placeholder="批注内容（保存时写入文件）"]')!;
    expect((input.parentElement as HTMLElement).style.left).toBe('300px');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    await act(async () => {
      setValue.call(input, ' 重点 ');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await click(button('确定'));
    const bubble = () => [...host.querySelectorAll<HTMLElement>('[data-testid=slide] > div')].find((d) => d.textContent === '重点');
    expect([bubble()?.style.left, bubble()?.style.top]).toEqual(['50%', '15%']);
    // The save writes it into the file.
    expect(lastHandle().dirty).toBe(true);
    await click(button('下一页'));
    expect(bubble()).toBeUndefined();
    await click(button('上一页'));
    expect(bubble()).toBeDefined();
  });

  it('pages with the keys while shown, ignores them while its tab is hidden, and says so in the counter', async () => {
    vi.mocked(readers.readPackage).mockResolvedValueOnce({ slidePaths: [], slides: [slide(['一']), slide(['二']), slide(['三'])] });
    const setActive = await show(await packageBuffer());
    await press('ArrowRight');
    expect(text()).toContain('2 / 3');
    await press('End');
    expect(text()).toContain('3 / 3');
    await press('PageDown');
    expect(text()).toContain('3 / 3');
    await press('Home');
    expect(text()).toContain('1 / 3');
    await press(' ');
    expect(text()).toContain('2 / 3');
    await setActive(false);
    await press('ArrowRight');
    expect(text()).toContain('2 / 3');
    await setActive(true);
    await press('ArrowLeft');
    expect(text()).toContain('1 / 3');
  });

  it('has the host cover the screen for a show and give it back when the show ends or goes', async () => {
    const asked: unknown[] = [];
    window.webkit = { messageHandlers: { qlHost: { postMessage: async (m: unknown) => asked.push(m) > 0 } } };
    try {
      vi.mocked(readers.readPackage).mockResolvedValue({ slidePaths: [], slides: [slide(['一']), slide(['二'])] });
      await show(await packageBuffer());
      await press('F5');
      expect(host.ownerDocument.querySelector('[data-testid=slide-show]')).not.toBeNull();
      expect(asked).toEqual([{ request: 'fullscreen', on: true }]);
      await press('Escape');
      expect(host.ownerDocument.querySelector('[data-testid=slide-show]')).toBeNull();
      expect(asked).toEqual([{ request: 'fullscreen', on: true }, { request: 'fullscreen', on: false }]);
      // The window leaving full screen by other means (the desktop, F11) ends the show too.
      await press('F5');
      act(() => {
        window.dispatchEvent(new CustomEvent('ql-fullscreen', { detail: true }));
        window.dispatchEvent(new CustomEvent('ql-fullscreen', { detail: false }));
      });
      expect(host.ownerDocument.querySelector('[data-testid=slide-show]')).toBeNull();
      expect(asked.slice(2)).toEqual([{ request: 'fullscreen', on: true }, { request: 'fullscreen', on: false }]);
      // A show whose tab closes gives the screen back too.
      await press('F5', { shiftKey: true });
      act(() => root.unmount());
      root = createRoot(host);
      expect(asked.slice(4)).toEqual([{ request: 'fullscreen', on: true }, { request: 'fullscreen', on: false }]);
    } finally {
      delete window.webkit;
      vi.mocked(readers.readPackage).mockReset();
    }
  });

  it('reports edits as unsaved until a save that reads back', async () => {
    vi.mocked(readers.readPackage).mockResolvedValueOnce({ slidePaths: ['ppt/slides/slide1.xml'], slides: [slide(['甲'])] });
    await show(await packageBuffer());
    expect(lastHandle().dirty).toBe(false);
    const area = host.querySelector('textarea')!;
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
    await act(async () => {
      setValue.call(area, '乙');
      area.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(lastHandle().dirty).toBe(true);
    expect(await act(() => lastHandle().save!())).toBe(true);
    expect(lastHandle().dirty).toBe(false);
    expect(downloads).toHaveLength(1);
  });

  it('shows a file it cannot read as a failure, with nothing to save or search', async () => {
    await show(new Uint8Array([1, 2, 3]).buffer);
    expect(host.querySelector('[role=alert]')?.textContent).toContain('无法打开');
    expect(host.querySelector('[data-testid=slide]')).toBeNull();
    expect(host.querySelector('textarea')).toBeNull();
    expect(lastHandle().save).toBeUndefined();
    expect(lastHandle().find).toBeUndefined();
  });

  it('finds texts on every slide and goes to the slide of a hit', async () => {
    vi.mocked(readers.readPackage).mockResolvedValueOnce({ slidePaths: [], slides: [slide(['季度计划']), slide(['下季度'])] });
    await show(await packageBuffer());
    const reports: Array<[number, boolean]> = [];
    lastHandle().find!.search('季度', (hits, done) => reports.push([hits, done]));
    expect(reports).toEqual([[2, true]]);
    await act(async () => lastHandle().find!.reveal(1));
    expect(text()).toContain('2 / 2');
  });
});
