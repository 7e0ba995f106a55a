import { decodeLong } from './utf8';
import { unusual } from './unusual';

/** A part's bytes in a UTF-16 encoding: the codec converts those before reading; this reader leaves them to it. */
export function assertNotUtf16(bytes: Uint8Array): void {
  const [a, b, c] = [bytes[0], bytes[1], bytes[2]];
  if ((a === 0xff && b === 0xfe) || (a === 0xfe && b === 0xff) || (b === 0xfe && c === 0xff)) unusual('a UTF-16 part');
}

/** A small part's text, decoded. */
export function partText(bytes: Uint8Array): string {
  assertNotUtf16(bytes);
  return decodeLong(bytes);
}
