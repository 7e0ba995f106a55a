import { readFileSync } from 'node:fs';
import path from 'node:path';
import { deflateRawSync } from 'node:zlib';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { buildZip, CONTENT_TYPES, patched32 } from './fixtures/buildZip';
import { OoxmlPackage } from './package';
import { PackageError } from './packageError';
import { readZip, unpackEntry, writeZip } from './zipArchive';

const libreOffice = new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures/libreoffice.docx')));

const DAMAGED = '文件已损坏或不完整';
const WRONG_KIND = '文件内容与扩展名不符';
const PROTECTED = '文件受密码保护，无法打开';
const UNSUPPORTED = '文件使用了暂不支持的压缩格式';

/** Opens a package and reads every part, as a viewer would. */
async function readAll(bytes: Uint8Array): Promise<void> {
  const pkg = await OoxmlPackage.open(bytes);
  for (const part of pkg.paths) await pkg.bytes(part);
}

function zipOf(...extra: Parameters<typeof buildZip>[0]) {
  return buildZip([{ name: '[Content_Types].xml', data: CONTENT_TYPES, deflate: true }, ...extra]);
}

describe('reading', () => {
  it('reads LibreOffice entries written with data descriptors', async () => {
    const { entries } = readZip(libreOffice);
    expect(entries.every((entry) => entry.flags & 0x0008)).toBe(true);
    const recordsLength = entries.reduce((sum, entry) => sum + entry.record.length, 0);
    // Records are contiguous and cover everything before the directory.
    expect(entries[0]!.record.byteOffset).toBe(0);
    expect(recordsLength).toBe(new DataView(libreOffice.buffer).getUint32(libreOffice.length - 6, true));
    const document = new TextDecoder().decode(await unpackEntry(entries.find((entry) => entry.name === 'word/document.xml')!));
    expect(document).toContain('第一段');
  });

  it('accepts descriptors with and without their signature, stored and deflated', async () => {
    const { bytes } = zipOf(
      { name: 'a.xml', data: '<a/>'.repeat(50), deflate: true, descriptor: 'signed' },
      { name: 'b.xml', data: '<b/>'.repeat(50), deflate: true, descriptor: 'unsigned' },
      { name: 'c.bin', data: new Uint8Array([1, 2, 3]) },
    );
    const entries = readZip(bytes).entries;
    const texts = await Promise.all(entries.slice(1).map(async (entry) => new TextDecoder().decode(await unpackEntry(entry))));
    expect(texts).toEqual(['<a/>'.repeat(50), '<b/>'.repeat(50), '\x01\x02\x03']);
  });

  const bomb = new Uint8Array(1 << 20);
  const built = zipOf({ name: 'a.xml', data: '<a/>' });
  const cases: Array<[string, () => Uint8Array, string]> = [
    ['empty file', () => new Uint8Array(0), DAMAGED],
    ['plain text', () => new TextEncoder().encode('just some text, no archive here'), WRONG_KIND],
    ['a PNG', () => new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...new Array(64).fill(0)]), WRONG_KIND],
    ['truncated in the middle', () => libreOffice.slice(0, libreOffice.length >> 1), DAMAGED],
    ['truncated inside the end record', () => libreOffice.slice(0, libreOffice.length - 5), DAMAGED],
    ['directory offset past the end', () => patched32(built.bytes, built.endOffset + 16, 0x7fffff00), DAMAGED],
    ['local header offset past the end', () => patched32(built.bytes, built.centralOffsets[1]! + 42, 0x7fffff00), DAMAGED],
    ['local header offset pointing at other data', () => patched32(built.bytes, built.centralOffsets[1]! + 42, 3), DAMAGED],
    ['stated size smaller than the data inflates to', () => zipOf({ name: 'a.xml', data: bomb, deflate: true, statedSize: 1000 }).bytes, DAMAGED],
    ['stated size far beyond what deflate can give', () => zipOf({ name: 'a.xml', data: '<a/>', deflate: true, statedSize: 0xfffffff0 }).bytes, DAMAGED],
    ['CRC that does not match', () => zipOf({ name: 'a.xml', data: '<a/>', crc: 12345 }).bytes, DAMAGED],
    ['deflate data that is garbage', () => zipOf({ name: 'a.xml', data: new Uint8Array(40).fill(0xff), method: 8, statedSize: 100 }).bytes, DAMAGED],
    ['encrypted flag', () => zipOf({ name: 'a.xml', data: '<a/>', flags: 0x0001 }).bytes, PROTECTED],
    ['compound file holding an encrypted package', () => compoundFileWith('EncryptedPackage'), PROTECTED],
    ['ZIP64 extra field', () => zipOf({ name: 'a.xml', data: '<a/>', centralExtra: new Uint8Array([1, 0, 0, 0]) }).bytes, UNSUPPORTED],
    ['bzip2 method', () => zipOf({ name: 'a.xml', data: '<a/>', method: 12 }).bytes, UNSUPPORTED],
    ['a ZIP that is not a package', () => buildZip([{ name: 'content.xml', data: '<a/>' }]).bytes, WRONG_KIND],
  ];
  it.each(cases)('%s fails with the user text', async (_, make, message) => {
    const failure = await readAll(make()).then(
      () => undefined,
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(PackageError);
    expect((failure as PackageError).message).toBe(message);
    expect((failure as PackageError).detail).not.toBe('');
  });

  it('refuses entries that share their bytes', () => {
    const inner = buildZip([{ name: 'a.xml', data: '<a/>' }]);
    const innerRecord = inner.bytes.subarray(0, inner.centralOffsets[0]);
    const { bytes, localOffsets, centralOffsets } = zipOf({ name: 'outer.bin', data: innerRecord }, { name: 'a.xml', data: '<a/>' });
    // a.xml's directory entry points at the copy of its record inside outer.bin's data.
    const overlapping = patched32(bytes, centralOffsets[2]! + 42, localOffsets[1]! + 30 + 'outer.bin'.length);
    expect(readZip(bytes).entries).toHaveLength(3);
    expect(() => readZip(overlapping)).toThrow(DAMAGED);
  });
});

function compoundFileWith(stream: string): Uint8Array {
  const bytes = new Uint8Array(1024);
  bytes.set([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]);
  [...stream].forEach((c, i) => (bytes[600 + 2 * i] = c.charCodeAt(0)));
  return bytes;
}

describe('writing', () => {
  it('writes kept entries byte for byte and new ones that another reader opens', async () => {
    const { entries, comment } = readZip(libreOffice);
    const random = crypto.getRandomValues(new Uint8Array(2000));
    const written = await writeZip([
      ...entries.map((entry) => ({ kept: entry })),
      { name: 'word/media/图像.bin', data: random },
      { name: 'word/long.xml', data: new TextEncoder().encode('<w:p/>'.repeat(1000)) },
    ], { comment });
    const reread = readZip(written).entries;
    entries.forEach((entry, i) => expect(reread[i]!.record).toEqual(entry.record));
    const [image, long] = reread.slice(-2);
    expect(image!.method).toBe(0); // random bytes do not shrink
    expect(image!.flags & 0x0800).toBe(0x0800);
    expect(long!.method).toBe(8);
    expect(long!.packedSize).toBeLessThan(6000);

    const other = await JSZip.loadAsync(written);
    expect(await other.file('word/media/图像.bin')!.async('uint8array')).toEqual(random);
    expect(await other.file('word/long.xml')!.async('string')).toBe('<w:p/>'.repeat(1000));
    expect(await other.file('word/document.xml')!.async('string')).toContain('第一段');
  });

  it('never inflates more than the stated size of a bomb', async () => {
    const packed = deflateRawSync(new Uint8Array(16 << 20));
    const { bytes } = zipOf({ name: 'a.xml', data: new Uint8Array(0), method: 8, statedSize: 100 });
    // Swap in the bomb's data behind the stated sizes of a tiny entry.
    const entry = readZip(bytes).entries[1]!;
    const forged = { ...entry, record: new Uint8Array([...entry.record.subarray(0, entry.dataStart), ...packed]), packedSize: packed.length };
    await expect(unpackEntry(forged)).rejects.toThrow(DAMAGED);
  });
});
