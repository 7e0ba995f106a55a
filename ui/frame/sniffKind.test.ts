import { describe, expect, it } from 'vitest';
import { sniffContainer } from './sniffKind';

const bytes = (...values: number[]) => new Uint8Array(values);
const ascii = (text: string) => new TextEncoder().encode(text);

describe('sniffContainer', () => {
  it.each([
    ['compound file', bytes(0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 0), 'ole2'],
    ['compound file cut inside its signature', bytes(0xd0, 0xcf, 0x11), 'unknown'],
    ['ZIP package', bytes(0x50, 0x4b, 0x03, 0x04, 20, 0), 'zip'],
    ['empty ZIP archive', bytes(0x50, 0x4b, 0x05, 0x06, 0, 0), 'zip'],
    ['PDF', ascii('%PDF-1.7\n%\xE2\xE3'), 'pdf'],
    ['PDF after leading junk', new Uint8Array([...new Array(300).fill(0), ...ascii('%PDF-1.4')]), 'pdf'],
    ['PDF header too far in', new Uint8Array([...new Array(2000).fill(0), ...ascii('%PDF-1.4')]), 'unknown'],
    ['UTF-8 text with Chinese', ascii('第一行\r\n\tsecond line'), 'text'],
    ['UTF-16 text with a byte-order mark', bytes(0xff, 0xfe, 0x2c, 0x7b), 'text'],
    ['RTF', ascii('{\\rtf1\\ansi hello}'), 'text'],
    ['PNG picture', bytes(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a), 'unknown'],
    ['invalid UTF-8', bytes(0x61, 0xff, 0x62), 'unknown'],
    ['empty file', bytes(), 'unknown'],
  ])('%s', (_, input, kind) => {
    expect(sniffContainer(input)).toBe(kind);
    expect(sniffContainer(input.buffer.slice(input.byteOffset, input.byteOffset + input.byteLength))).toBe(kind);
  });

  it('does not count a multi-byte character cut by the sample as damage', () => {
    const long = ascii('中'.repeat(3000)); // 9000 bytes: the 4096-byte sample ends inside a character
    expect(sniffContainer(long)).toBe('text');
  });
});
