import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { extensionOf, isCompoundFile, saveDownload } from './fileIntake';

describe('extensionOf', () => {
  it.each([
    ['Report.Final.DOCX', 'docx'],
    ['README', ''],
    ['notes.', ''],
    ['.pptx', 'pptx'],
    ['archive.tar.gz', 'gz'],
    ['合同.PDF', 'pdf'],
  ])('%s → "%s"', (name, ext) => expect(extensionOf(name)).toBe(ext));
});

describe('isCompoundFile', () => {
  const sig = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
  it.each([
    ['the 8 signature bytes', sig, true],
    ['the signature followed by more data', [...sig, 0, 1, 2], true],
    ['7 matching bytes', sig.slice(0, 7), false],
    ['a ZIP package', [0x50, 0x4b, 0x03, 0x04, 0, 0, 0, 0], false],
    ['an empty file', [], false],
    ['one wrong byte', [...sig.slice(0, 7), 0xe0], false],
  ])('%s → %s', (_label, bytes, expected) => {
    expect(isCompoundFile(new Uint8Array(bytes).buffer)).toBe(expected);
  });

  it('reads a view in place at its own offset', () => {
    const backing = new Uint8Array([9, ...sig]);
    expect(isCompoundFile(backing.subarray(1))).toBe(true);
    expect(isCompoundFile(backing)).toBe(false);
  });
});

describe('saveDownload', () => {
  let blobs: Blob[];
  let clicked: { href: string; download: string }[];

  beforeEach(() => {
    vi.useFakeTimers();
    blobs = [];
    clicked = [];
    let n = 0;
    URL.createObjectURL = vi.fn((b: Blob) => {
      blobs.push(b);
      return `blob:test/${++n}`;
    });
    URL.revokeObjectURL = vi.fn();
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download });
      expect(this.isConnected).toBe(true);
    });
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('turns bytes of every accepted shape into an untyped blob', async () => {
    const sources = [new Uint8Array([1, 2, 255]), new Uint8Array([1, 2, 255]).buffer, [1, 2, 511]];
    for (const s of sources) await saveDownload('a.bin', s);
    for (const b of blobs) {
      expect(b.type).toBe('');
      expect([...new Uint8Array(await b.arrayBuffer())]).toEqual([1, 2, 255]);
    }
  });

  it('passes a blob through unchanged and names the download', async () => {
    const blob = new Blob(['x'], { type: 'application/pdf' });
    await saveDownload('报告.docx', blob);
    expect(blobs[0]).toBe(blob);
    expect(clicked).toEqual([{ href: 'blob:test/1', download: '报告.docx' }]);
    expect(document.querySelector('a')).toBeNull();
  });

  it('revokes each object URL 4000 ms after its own click', async () => {
    await saveDownload('a.xlsx', new Uint8Array([1]));
    vi.advanceTimersByTime(1000);
    await saveDownload('a.xlsx', new Uint8Array([2]));
    vi.advanceTimersByTime(2999);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:test/1');
    vi.advanceTimersByTime(1000);
    expect(URL.revokeObjectURL).toHaveBeenLastCalledWith('blob:test/2');
  });

  describe('inside the desktop host', () => {
    let posted: unknown[];
    beforeEach(() => {
      posted = [];
      window.webkit = { messageHandlers: { qlHost: { postMessage: async (m: unknown) => void posted.push(m) } } };
    });
    afterEach(() => delete window.webkit);

    const report = (detail: Record<string, unknown>) =>
      window.dispatchEvent(new CustomEvent('ql-download', { detail: { url: 'blob:test/1', name: '报告 (1).docx', ...detail } }));

    it('resolves with the name the host wrote and a reveal that asks the host by id', async () => {
      const saved = saveDownload('报告.docx', new Uint8Array([1]));
      report({ url: 'blob:test/other', ok: 1, download: 'nope' }); // another save's report
      report({ ok: 1, download: 'abc' });
      const outcome = await saved;
      expect(outcome.name).toBe('报告 (1).docx');
      outcome.reveal!();
      expect(posted).toEqual([{ request: 'reveal', download: 'abc' }]);
    });

    it('fails when the host could not write the file', async () => {
      const saved = saveDownload('报告.docx', new Uint8Array([1]));
      report({ ok: 0 });
      await expect(saved).rejects.toThrow('无法写入「下载」文件夹');
    });
  });
});
