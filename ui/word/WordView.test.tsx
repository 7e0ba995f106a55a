import { readFileSync } from 'node:fs';
import path from 'node:path';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { saveDownload } from '../frame/fileIntake';
import { WordView } from './WordView';

vi.mock('../frame/fileIntake', async (original) => ({
  ...(await original<typeof import('../frame/fileIntake')>()),
  saveDownload: vi.fn(),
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

beforeEach(() => {
  vi.mocked(saveDownload).mockReset();
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const surface = () => host.querySelector<HTMLElement>('.ql-docx-editor')!;
const saveButton = () => host.querySelector('button')!;

function fixture(name: string): ArrayBuffer {
  return new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures', name))).buffer;
}

/** Lets pending work (conversion, packing) run inside act until the check passes. */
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
  act(() => root.render(<WordView file={{ name, ext: 'docx', buffer }} />));
  await settle(() => expect(host.textContent).not.toContain('正在解析文档…'));
}

describe('WordView', () => {
  it('shows the loading line until the legacy reader has filled the surface', async () => {
    const buffer = Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]).buffer;
    act(() => root.render(<WordView file={{ name: 'a.docx', ext: 'docx', buffer }} />));
    expect(host.textContent).toContain('正在解析文档…');
    await settle(() => expect(host.textContent).not.toContain('正在解析文档…'));
    expect(surface().innerHTML).toContain('<p>旧版段落</p>');
    expect(surface().querySelectorAll('td')[1]!.textContent).toBe(' ');
    expect(surface().getAttribute('contenteditable')).toBe('true');
  });

  it('shows "保存中…" while a save runs, offers the .docx under the output name, then enables the button again', async () => {
    await open('报告.DOCX', fixture('report.docx'));
    let finish!: () => void;
    vi.mocked(saveDownload).mockImplementation(() => new Promise((resolve) => (finish = () => resolve({ name: '报告.docx' }))));
    await act(async () => saveButton().click());
    await settle(() => expect(saveDownload).toHaveBeenCalled());
    expect(saveButton().textContent).toBe(' 保存中…');
    expect(saveButton().disabled).toBe(true);
    const [name, packed] = vi.mocked(saveDownload).mock.calls[0]!;
    expect(name).toBe('报告.docx');
    expect((packed as Blob).size).toBeGreaterThan(0);
    await act(async () => finish());
    expect(saveButton().textContent).toBe(' 保存 / 另存为 docx');
    expect(saveButton().disabled).toBe(false);
  });

  it('ends a failed save silently, with the surface as it was', async () => {
    await open('report.docx', fixture('report.docx'));
    const before = surface().innerHTML;
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.mocked(saveDownload).mockRejectedValue(new Error('no room'));
    await act(async () => saveButton().click());
    await settle(() => expect(saveButton().disabled).toBe(false));
    expect(saveButton().textContent).toBe(' 保存 / 另存为 docx');
    expect(surface().innerHTML).toBe(before);
    expect(logged).not.toHaveBeenCalled();
    logged.mockRestore();
  });
});
