import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { convertDocx } from './convertDocx';
import { declaredUnpackedSize, TOO_LARGE_MESSAGE } from '../frame/packageSize';

async function zipOf(files: Record<string, string>, comment?: string): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [name, text] of Object.entries(files)) zip.file(name, text);
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', ...(comment ? { comment } : {}) });
}

/** Overwrites the uncompressed size of every central directory entry, as a crafted package would. */
function declareSizes(bytes: Uint8Array, size: number): ArrayBuffer {
  const copy = bytes.slice();
  const view = new DataView(copy.buffer);
  for (let at = 0; at + 46 <= copy.length; at++) {
    if (view.getUint32(at, true) === 0x02014b50) view.setUint32(at + 24, size, true);
  }
  return copy.buffer;
}

describe('declaredUnpackedSize', () => {
  it('sums the entries of a real package, also behind an archive comment', async () => {
    const bytes = await zipOf({ 'a.xml': 'x'.repeat(1000), 'b/c.xml': '青岚' }, '注释'.repeat(100));
    expect(declaredUnpackedSize(bytes.slice().buffer)).toBe(1000 + 6);
  });

  it.each<[string, ArrayBuffer, number | undefined]>([
    ['not a zip', new TextEncoder().encode('plain text, no directory').buffer as ArrayBuffer, undefined],
    ['empty', new ArrayBuffer(0), undefined],
    ['an end record pointing outside the file', Uint8Array.from([0x50, 0x4b, 0x05, 0x06, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0]).buffer, undefined],
  ])('%s → %s', (_name, buffer, size) => {
    expect(declaredUnpackedSize(buffer)).toBe(size);
  });

  it('treats an entry that defers to zip64 sizes as unbounded', async () => {
    expect(declaredUnpackedSize(declareSizes(await zipOf({ 'a.xml': 'x' }), 0xffffffff))).toBe(Infinity);
  });
});

describe('convertDocx refuses a package declaring more than the limit', () => {
  it('fails with the size message before converting', async () => {
    const crafted = declareSizes(await zipOf({ 'word/document.xml': '<w:document/>', 'other.xml': 'x' }), 300 * 1024 * 1024);
    await expect(convertDocx(crafted)).rejects.toThrow(TOO_LARGE_MESSAGE);
  });
});
