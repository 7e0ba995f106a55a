// A package's declared unpacked size, read from its zip central directory without unpacking
// anything, so that a small file that would unpack into gigabytes is refused before conversion.

const END_OF_DIRECTORY = 0x06054b50;
const DIRECTORY_ENTRY = 0x02014b50;
const END_RECORD_SIZE = 22;
const LONGEST_COMMENT = 0xffff;
const ZIP64_MARK = 0xffffffff;

export const UNPACKED_LIMIT = 512 * 1024 * 1024;
export const TOO_LARGE_MESSAGE = '文档解压后超过 512 MB，已停止读取';

/**
 * Sum of the entries' declared uncompressed sizes; Infinity when an entry defers to zip64 sizes.
 * Undefined when the bytes hold no readable central directory (the converter then reports that).
 */
export function declaredUnpackedSize(buffer: ArrayBuffer): number | undefined {
  const view = new DataView(buffer);
  const length = buffer.byteLength;
  const u32 = (at: number) => (at + 4 <= length ? view.getUint32(at, true) : 0);
  const u16 = (at: number) => (at + 2 <= length ? view.getUint16(at, true) : 0);

  let end = -1;
  for (let at = length - END_RECORD_SIZE; at >= Math.max(0, length - END_RECORD_SIZE - LONGEST_COMMENT); at--) {
    if (u32(at) === END_OF_DIRECTORY) {
      end = at;
      break;
    }
  }
  if (end < 0) return undefined;

  const entries = u16(end + 10);
  let at = u32(end + 16);
  let total = 0;
  for (let i = 0; i < entries; i++) {
    if (u32(at) !== DIRECTORY_ENTRY) return undefined;
    const unpacked = u32(at + 24);
    if (unpacked === ZIP64_MARK) return Infinity;
    total += unpacked;
    at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
  }
  return total;
}

/** Throws the user-facing message when the package says it unpacks beyond the limit. */
export function assertUnpackedSizeWithinLimit(buffer: ArrayBuffer): void {
  const size = declaredUnpackedSize(buffer);
  if (size !== undefined && size > UNPACKED_LIMIT) throw new Error(TOO_LARGE_MESSAGE);
}
