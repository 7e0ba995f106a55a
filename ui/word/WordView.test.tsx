import { readFileSync } from 'node:fs';
import path from 'node:path';
import JSZip from 'jszip';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { saveDownload } from '../frame/fileIntake';
import type { ViewerHandle } from '../frame/viewerProps';
import { LEGACY_SAVE_NOTICE, WordView } from './WordView';

vi.mock('../frame/fileIntake', async (original) => ({
  ...(await original<typeof import('../frame/fileIntake')>()),
  saveDownload: vi.fn(async (name: string) => ({ name })),
}));
vi.mock('../frame/engine', () => ({
  startEngine: async () => {},
  readDoc: () => [
    { type: 'p', text: '旧版段落' },
    { type: 'table', rows: [['甲', '']] },
  ],
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;
let handle: ViewerHandle | undefined;

beforeEach(() => {
  vi.mocked(saveDownload).mockClear();
  handle = undefined;
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const surface = () => host.querySelector<HTMLElement>('.ql-docx-editor')!;

function fixture(name: string): ArrayBuffer {
  return new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures', name))).buffer;
}

async function settle(check: () => void): Promise<void> {
  for (let i = 0; ; i++) {
    await act(async () => new Promise((resolve) => setTimeout(resolve, 10)));
    try {
      check();
      return;
    } catch (error) {
      if (i > 500) throw error;
    }
  }
}

async function open(name: string, buffer: ArrayBuffer): Promise<void> {
  act(() => root.render(<WordView file={{ name, ext: 'docx', buffer }} active onHandle={(h) => void (handle = h)} />));
  // Read and built in full, or failed.
  await settle(() => expect(host.querySelector('.ql-word-page[data-built="true"], [role="alert"]')).not.toBeNull());
}

async function savedDocumentXml(): Promise<string> {
  const bytes = vi.mocked(saveDownload).mock.calls[0]![1] as Uint8Array;
  return (await JSZip.loadAsync(bytes)).file('word/document.xml')!.async('string');
}

describe('WordView', () => {
  it('shows a .doc as paragraphs and a table, says what its save keeps, and saves them as a new package', async () => {
    await open('旧.doc', Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]).buffer);
    expect(host.textContent).toContain(LEGACY_SAVE_NOTICE);
    expect(surface().querySelector('p')!.textContent).toBe('旧版段落');
    expect(Array.from(surface().querySelectorAll('td')).map((td) => td.textContent)).toEqual(['甲', '']);
    expect(surface().querySelector('.ql-word-chunk')!.getAttribute('contenteditable')).toBe('true');
    (surface().querySelector('p span')!.firstChild as Text).appendData('（改）');
    await settle(() => expect(handle?.dirty).toBe(true));
    await act(async () => expect(await handle!.save!()).toBe(true));
    expect(vi.mocked(saveDownload).mock.calls[0]![0]).toBe('旧.docx');
    const xml = await savedDocumentXml();
    expect(xml).toContain('旧版段落（改）');
    expect(xml).toContain('<w:t xml:space="preserve">甲</w:t>');
    expect(handle?.dirty).toBe(false);
  });

  it('reports edits, saves in place under the output name and clears the edit state', async () => {
    await open('报告.DOCX', fixture('report.docx'));
    expect(handle?.dirty).toBe(false);
    const last = Array.from(surface().querySelectorAll('p')).find((p) => p.textContent === '最后一段。')!;
    (last.querySelector('span')!.firstChild as Text).appendData('已修改');
    await settle(() => expect(handle?.dirty).toBe(true));
    await act(async () => expect(await handle!.save!()).toBe(true));
    expect(vi.mocked(saveDownload).mock.calls[0]![0]).toBe('报告.docx');
    expect(await savedDocumentXml()).toContain('最后一段。已修改');
    expect(handle?.dirty).toBe(false);
  });

  it('a file that is no Word document shows the failure and offers no save', async () => {
    await open('notes.docx', new TextEncoder().encode('just some text').buffer as ArrayBuffer);
    expect(host.querySelector('[role="alert"]')!.textContent).toContain('无法打开');
    expect(handle?.save).toBeUndefined();
  });
});
