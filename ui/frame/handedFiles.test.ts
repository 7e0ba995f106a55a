import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OpenedFile } from './fileIntake';
import { HANDED_FILES_EVENT, receiveHandedFiles } from './handedFiles';

// What the host serves: one-time addresses, each answered once; anything else fails as a
// missing file does.
function serve(files: Record<string, number[]>) {
  const served = new Map(Object.entries(files));
  const requests: string[] = [];
  vi.stubGlobal('fetch', async (url: string) => {
    requests.push(url);
    const bytes = served.get(url);
    served.delete(url);
    if (!bytes) throw new TypeError('Load failed');
    return new Response(new Uint8Array(bytes));
  });
  return requests;
}

function handOver(...records: unknown[]) {
  (window.qlHandedFiles ??= []).push(...records);
  window.dispatchEvent(new Event(HANDED_FILES_EVENT));
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('receiveHandedFiles', () => {
  let opened: OpenedFile[];
  let alerts: string[];
  let stop: () => void;

  beforeEach(() => {
    opened = [];
    alerts = [];
    delete window.qlHandedFiles;
    vi.spyOn(window, 'alert').mockImplementation((message) => void alerts.push(String(message)));
  });

  afterEach(() => {
    stop?.();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  const summary = () => opened.map((f) => [f.name, f.ext, [...new Uint8Array(f.buffer)]]);

  it('opens files handed over before and after the page listens, in order, each once', async () => {
    const requests = serve({ 'h:/1': [1, 2], 'h:/2': [3], 'h:/3': [], 'h:/4': [4] });
    window.qlHandedFiles = [{ name: '报告.DOCX', url: 'h:/1' }, { name: 'b.pdf', url: 'h:/2' }];
    stop = receiveHandedFiles((f) => opened.push(f));
    handOver({ name: 'README', url: 'h:/3' });
    handOver({ name: 'c.xlsx', url: 'h:/4' });
    window.dispatchEvent(new Event(HANDED_FILES_EVENT));
    await vi.waitFor(() => expect(opened).toHaveLength(4));
    await settle();
    expect(summary()).toEqual([
      ['报告.DOCX', 'docx', [1, 2]],
      ['b.pdf', 'pdf', [3]],
      ['README', '', []],
      ['c.xlsx', 'xlsx', [4]],
    ]);
    expect(requests).toEqual(['h:/1', 'h:/2', 'h:/3', 'h:/4']);
    expect(window.qlHandedFiles).toEqual([]);
    expect(alerts).toEqual([]);
  });

  it('opens nothing for files that cannot be read and names them in one alert', async () => {
    // A refused request (the host's answer for a missing file) and a plain 404 count alike.
    vi.stubGlobal('fetch', async (url: string) => {
      if (url === 'h:/ok') return new Response(new Uint8Array([7]));
      if (url === 'h:/gone') return new Response('', { status: 404 });
      throw new TypeError('Load failed');
    });
    stop = receiveHandedFiles((f) => opened.push(f));
    handOver({ name: '丢失.docx', url: 'h:/gone' }, { name: 'a.pdf', url: 'h:/ok' }, { name: '目录', url: 'h:/dir' });
    await vi.waitFor(() => expect(alerts).toHaveLength(1));
    expect(summary()).toEqual([['a.pdf', 'pdf', [7]]]);
    expect(alerts[0]).toBe('无法打开“丢失.docx”、“目录”：文件不存在或无法读取。');
  });

  it('goes on with later hand-overs after one whose opening failed', async () => {
    serve({ 'h:/1': [1], 'h:/2': [2] });
    stop = receiveHandedFiles((f) => {
      if (f.name === 'bad.pdf') throw new Error('view failed');
      opened.push(f);
    });
    handOver({ name: 'bad.pdf', url: 'h:/1' });
    handOver({ name: 'good.pdf', url: 'h:/2' });
    await vi.waitFor(() => expect(opened).toHaveLength(1));
    expect(summary()).toEqual([['good.pdf', 'pdf', [2]]]);
  });

  it('skips records that are not a name and an address', async () => {
    serve({ 'h:/1': [1] });
    stop = receiveHandedFiles((f) => opened.push(f));
    handOver(null, 'x.pdf', { name: 'x.pdf' }, { name: 1, url: 'h:/1' }, { name: 'y.pdf', url: 'h:/1' });
    await vi.waitFor(() => expect(opened).toHaveLength(1));
    expect(summary()).toEqual([['y.pdf', 'pdf', [1]]]);
    expect(alerts).toEqual([]);
  });

  it('stops listening when asked', async () => {
    serve({ 'h:/1': [1] });
    receiveHandedFiles((f) => opened.push(f))();
    handOver({ name: 'late.pdf', url: 'h:/1' });
    await settle();
    expect(opened).toEqual([]);
    expect(window.qlHandedFiles).toHaveLength(1);
  });
});
