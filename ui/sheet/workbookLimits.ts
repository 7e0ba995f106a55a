// The package-size check is shared with the Word view's reader.
import { declaredUnpackedSize, UNPACKED_LIMIT } from '../frame/packageSize';

/**
 * A sheet's declared range is trusted by the codec, so a file of a few hundred bytes can claim
 * all 17 billion positions of a worksheet. Up to this many positions the declared range is used
 * as it stands; beyond it, only the part that actually holds cells.
 */
export const DECLARED_RANGE_TRUSTED_POSITIONS = 1_000_000;

/**
 * Columns a declared range may span and still be trusted: the grid windows rows, not columns, so
 * a tiny file declaring `A1:XFD61` (under the positions bound) had every one of 16,384 columns
 * drawn in each row in view. Wider declarations yield to the part that holds cells.
 */
export const DECLARED_RANGE_TRUSTED_COLUMNS = 1_024;

/** Positions (cells, blank ones included) one workbook may spread over the grid. */
export const MAX_WORKBOOK_POSITIONS = 10_000_000;

/** Packages are unpacked whole: one that says it unpacks into more than can be held is refused before reading. */
export function assertWorkbookUnpackSize(bytes: Uint8Array): void {
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
  const unpacked = declaredUnpackedSize(
    (whole ? bytes.buffer : bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)) as ArrayBuffer,
  );
  if (unpacked !== undefined && unpacked > UNPACKED_LIMIT) throw new Error('工作簿解压后超过 512 MB，已停止读取');
}
