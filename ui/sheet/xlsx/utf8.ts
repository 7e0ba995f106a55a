import { unusual } from './unusual';

const decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
/** Texts this long go to the platform's decoder; shorter ones are decoded here, which is faster per call. */
const LONG_TEXT = 256;
const units = new Uint16Array(LONG_TEXT);

/**
 * The text of well-formed UTF-8 bytes, a byte-order mark included as a character. Anything else
 * is unusual: the codec's own decoding of such bytes differs between platforms.
 */
export function utf8(bytes: Uint8Array, start: number, end: number): string {
  if (end - start > LONG_TEXT) return decodeLong(bytes.subarray(start, end));
  let n = 0;
  let i = start;
  while (i < end) {
    const a = bytes[i]!;
    if (a < 0x80) {
      units[n++] = a;
      i++;
      continue;
    }
    let code: number;
    if (a >= 0xc2 && a <= 0xdf) {
      code = ((a & 0x1f) << 6) | continuation(bytes, i + 1, end, 0x80, 0xbf);
      i += 2;
    } else if (a >= 0xe0 && a <= 0xef) {
      const low = a === 0xe0 ? 0xa0 : 0x80;
      const high = a === 0xed ? 0x9f : 0xbf;
      code = ((a & 0x0f) << 12) | (continuation(bytes, i + 1, end, low, high) << 6) | continuation(bytes, i + 2, end, 0x80, 0xbf);
      i += 3;
    } else if (a >= 0xf0 && a <= 0xf4) {
      const low = a === 0xf0 ? 0x90 : 0x80;
      const high = a === 0xf4 ? 0x8f : 0xbf;
      code =
        ((a & 0x07) << 18) |
        (continuation(bytes, i + 1, end, low, high) << 12) |
        (continuation(bytes, i + 2, end, 0x80, 0xbf) << 6) |
        continuation(bytes, i + 3, end, 0x80, 0xbf);
      i += 4;
    } else {
      unusual('text that is not UTF-8');
    }
    if (code < 0x10000) units[n++] = code;
    else {
      code -= 0x10000;
      units[n++] = 0xd800 + (code >> 10);
      units[n++] = 0xdc00 + (code & 0x3ff);
    }
  }
  return String.fromCharCode.apply(null, units.subarray(0, n) as unknown as number[]);
}

function continuation(bytes: Uint8Array, at: number, end: number, low: number, high: number): number {
  const b = at < end ? bytes[at]! : -1;
  if (b < low || b > high) unusual('text that is not UTF-8');
  return b & 0x3f;
}

/** A whole part or a long text. */
export function decodeLong(bytes: Uint8Array): string {
  try {
    return decoder.decode(bytes);
  } catch {
    return unusual('text that is not UTF-8');
  }
}

/** Decodes a text held as one character per byte. */
export function utf8OfBinary(binary: string): string {
  return utf8(Uint8Array.from(binary, (ch) => ch.charCodeAt(0)), 0, binary.length);
}

/** A part in a UTF-16 encoding: the codec converts those before reading; this reader leaves them to it. */
export function assertNotUtf16(bytes: Uint8Array): void {
  const [a, b, c] = [bytes[0], bytes[1], bytes[2]];
  if ((a === 0xff && b === 0xfe) || (a === 0xfe && b === 0xff) || (b === 0xfe && c === 0xff)) unusual('a UTF-16 part');
}
