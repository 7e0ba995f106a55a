import { damaged, PackageError } from './packageError';

/** Deflate never expands more than about 1032 : 1, so a stated size beyond that is a lie. */
const MAX_DEFLATE_RATIO = 1032;
const INITIAL_OUTPUT = 1 << 22;

/**
 * Inflates raw deflate data that must come to exactly `size` bytes. Stops as soon as the stream
 * gives more than stated, so a zip bomb costs at most the stated size (itself bounded by the
 * packed size) and never hangs.
 */
export async function inflateRaw(data: Uint8Array, size: number): Promise<Uint8Array> {
  if (size > data.length * MAX_DEFLATE_RATIO + 64) damaged(`stated size ${size} cannot come from ${data.length} packed bytes`);
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  // Failures surface through the reading side below.
  writer.write(data as Uint8Array<ArrayBuffer>).then(() => writer.close()).catch(() => undefined);
  const reader = stream.readable.getReader();
  // Grown as data arrives, so a size that is stated but never delivered is never allocated.
  let out = new Uint8Array(0);
  let filled = 0;
  try {
    out = new Uint8Array(Math.min(size, INITIAL_OUTPUT));
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (filled + value.length > size) {
        await reader.cancel().catch(() => undefined);
        damaged(`entry inflates past its stated size ${size}`);
      }
      if (filled + value.length > out.length) {
        const grown = new Uint8Array(Math.min(size, Math.max(out.length * 2, filled + value.length)));
        grown.set(out.subarray(0, filled));
        out = grown;
      }
      out.set(value, filled);
      filled += value.length;
    }
  } catch (error) {
    if (error instanceof PackageError) throw error;
    damaged(`compressed data: ${error instanceof Error ? error.message : String(error)}`);
  }
  if (filled !== size) damaged(`entry inflates to ${filled} bytes, stated ${size}`);
  return out;
}

/** Raw deflate with the platform's encoder. */
export async function deflateRaw(data: Uint8Array): Promise<Uint8Array> {
  const stream = new CompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  const written = writer.write(data as Uint8Array<ArrayBuffer>).then(() => writer.close());
  const chunks: Uint8Array[] = [];
  let total = 0;
  const reader = stream.readable.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    total += value.length;
  }
  await written;
  const out = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

/** Four tables, so the loop takes four bytes a step (slicing-by-4). */
const CRC_TABLES = (() => {
  const tables = new Uint32Array(4 * 256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    tables[n] = c >>> 0;
  }
  for (let n = 0; n < 256; n++) {
    for (let t = 1; t < 4; t++) tables[t * 256 + n] = (tables[(t - 1) * 256 + n]! >>> 8) ^ tables[tables[(t - 1) * 256 + n]! & 0xff]!;
  }
  return tables;
})();

/** CRC-32 as ZIP stores it. */
export function crc32(data: Uint8Array): number {
  const t = CRC_TABLES;
  let crc = 0xffffffff;
  let i = 0;
  for (const whole = data.length & ~3; i < whole; i += 4) {
    crc ^= data[i]! | (data[i + 1]! << 8) | (data[i + 2]! << 16) | (data[i + 3]! << 24);
    crc = t[768 + (crc & 0xff)]! ^ t[512 + ((crc >>> 8) & 0xff)]! ^ t[256 + ((crc >>> 16) & 0xff)]! ^ t[crc >>> 24]!;
  }
  for (; i < data.length; i++) crc = t[(crc ^ data[i]!) & 0xff]! ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
