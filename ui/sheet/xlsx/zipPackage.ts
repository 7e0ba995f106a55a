import { latin1 } from './codecText';
import { unusual, UnusualWorkbook } from './unusual';

const END_OF_DIRECTORY = 0x06054b50;
const DIRECTORY_ENTRY = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;
const DATA_DESCRIPTOR = 0x08074b50;
const ZIP64_FIELD = 0x0001;
const STORED = 0;
const DEFLATED = 8;
/** Encryption flags (traditional, strong, central directory): the codec refuses such entries. */
const ENCRYPTED = 0x2041;
const HAS_DESCRIPTOR = 0x0008;
/** Packed bytes handed to the decoder at a time. */
const INFLATE_PIECE = 256 * 1024;
/** For the start of an entry (read on the page's thread), smaller pieces: each is inflated in one step. */
const START_PIECE = 16 * 1024;

interface Entry {
  name: string;
  method: number;
  dataStart: number;
  packed: number;
  unpacked: number;
}

/**
 * The entries of a ZIP package, found the way the codec finds them (the last end-of-directory
 * record, its entry count and directory offset, names from the local headers, looked up without
 * regard to case). Whatever the codec would read differently from the plain layout (ZIP64,
 * encryption, other methods, sizes that disagree, odd names) makes the package unusual.
 */
export class ZipPackage {
  private readonly entries = new Map<string, Entry>();

  /** `mostPerPart`: the largest part `unpack` takes on (a larger one is unusual for this read). */
  constructor(
    private readonly bytes: Uint8Array,
    private readonly mostPerPart = Infinity,
  ) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const length = bytes.length;
    const u16 = (at: number) => (at >= 0 && at + 2 <= length ? view.getUint16(at, true) : unusual('damaged package'));
    const u32 = (at: number) => (at >= 0 && at + 4 <= length ? view.getUint32(at, true) : unusual('damaged package'));

    let end = length - 4;
    while (end >= 0 && view.getUint32(end, true) !== END_OF_DIRECTORY) end--;
    if (end < 0) unusual('no end of directory');
    const count = u16(end + 8);
    if (u16(end + 10) !== count) unusual('a package on several disks');
    let at = u32(end + 16);
    for (let i = 0; i < count; i++) {
      if (u32(at) !== DIRECTORY_ENTRY) unusual('damaged directory');
      const packed = u32(at + 20);
      const unpacked = u32(at + 24);
      const nameLength = u16(at + 28);
      const extraLength = u16(at + 30);
      const local = u32(at + 42);
      const centralName = latin1(bytes, at + 46, at + 46 + nameLength);
      if (hasZip64Field(bytes, at + 46 + nameLength, extraLength)) unusual('ZIP64 sizes');
      at += 46 + nameLength + extraLength + u16(at + 32);
      if (at > length) unusual('damaged directory');
      this.add(readLocalEntry(bytes, u16, u32, local, centralName, packed, unpacked));
    }
  }

  private add(entry: Entry): void {
    const name = entry.name;
    // The codec files entries under a root folder, folding "//" and a leading "/" on the way.
    if (name.startsWith('/') || name.includes('//') || name.includes('\\') || name.startsWith('Root Entry')) {
      unusual('an odd entry name');
    }
    const key = name.toLowerCase();
    if (this.entries.has(key)) unusual('two entries of one name');
    this.entries.set(key, entry);
  }

  has(path: string): boolean {
    return this.entries.has(keyOf(path));
  }

  /** An entry's stated unpacked size; 0 for a missing one. */
  sizeOf(path: string): number {
    return this.entries.get(keyOf(path))?.unpacked ?? 0;
  }

  /** The unpacked bytes of an entry; unusual when it does not unpack to exactly its stated size. */
  async unpack(path: string): Promise<Uint8Array> {
    const entry = this.entries.get(keyOf(path)) ?? unusual('a missing part');
    if (entry.unpacked > this.mostPerPart) unusual('a part too large for this read');
    const data = this.bytes.subarray(entry.dataStart, entry.dataStart + entry.packed);
    return entry.method === STORED ? data : inflate(data, entry.unpacked);
  }

  /** The first `most` unpacked bytes of an entry (all of a shorter one), unpacking no further. */
  async unpackStart(path: string, most: number): Promise<Uint8Array> {
    const entry = this.entries.get(keyOf(path)) ?? unusual('a missing part');
    const data = this.bytes.subarray(entry.dataStart, entry.dataStart + entry.packed);
    return entry.method === STORED ? data.subarray(0, most) : inflate(data, Math.min(most, entry.unpacked), true);
  }
}

function keyOf(path: string): string {
  return path.toLowerCase().replace(/\\/g, '/');
}

function readLocalEntry(
  bytes: Uint8Array,
  u16: (at: number) => number,
  u32: (at: number) => number,
  at: number,
  centralName: string,
  packed: number,
  unpacked: number,
): Entry {
  if (u32(at) !== LOCAL_HEADER) unusual('damaged local header');
  const flags = u16(at + 6);
  const method = u16(at + 8);
  const localPacked = u32(at + 18);
  const localUnpacked = u32(at + 22);
  const nameLength = u16(at + 26);
  const extraLength = u16(at + 28);
  const name = latin1(bytes, at + 30, at + 30 + nameLength);
  if (name !== centralName) unusual('names that disagree');
  if (flags & ENCRYPTED) unusual('encryption');
  if (method !== STORED && method !== DEFLATED) unusual('a compression method the codec refuses');
  if (hasZip64Field(bytes, at + 30 + nameLength, extraLength)) unusual('ZIP64 sizes');
  const dataStart = at + 30 + nameLength + extraLength;
  if (method === STORED && packed !== unpacked) unusual('a stored entry whose sizes differ');
  if (flags & HAS_DESCRIPTOR) {
    // Sizes follow the data; LibreOffice writes its entries this way.
    const deferred = method === DEFLATED && localPacked === 0 && localUnpacked === 0;
    if (!deferred && (localPacked !== packed || localUnpacked !== unpacked)) unusual('sizes that disagree');
    let descriptor = dataStart + packed;
    if (u32(descriptor) === DATA_DESCRIPTOR) descriptor += 4;
    if (u32(descriptor + 4) !== packed || u32(descriptor + 8) !== unpacked) unusual('sizes that disagree');
  } else if (localPacked !== packed || localUnpacked !== unpacked) {
    unusual('sizes that disagree');
  }
  if (dataStart + packed > bytes.length) unusual('a truncated entry');
  return { name, method, dataStart, packed, unpacked };
}

function hasZip64Field(bytes: Uint8Array, start: number, length: number): boolean {
  const end = start + length;
  if (end > bytes.length) unusual('damaged extra field');
  for (let at = start; at + 4 <= end; ) {
    const id = bytes[at]! | (bytes[at + 1]! << 8);
    const size = bytes[at + 2]! | (bytes[at + 3]! << 8);
    if (id === ZIP64_FIELD) return true;
    at += 4 + size;
    if (at > end) unusual('damaged extra field');
  }
  return false;
}

/** Inflates with the platform's decoder, never holding more than `size` bytes; with `start`, only the first `size`. */
async function inflate(data: Uint8Array, size: number, start = false): Promise<Uint8Array> {
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  // Fed a piece at a time, as the unpacked bytes are taken: the decoder inflates a whole piece at
  // once, and given all at once it would hold the entry's every unpacked byte twice over (and
  // unpack all of it when only its start is wanted). Failures surface through the reading side.
  let stopped = false;
  void (async () => {
    const piece = start ? START_PIECE : INFLATE_PIECE;
    for (let at = 0; at < data.length && !stopped; at += piece) await writer.write(data.subarray(at, at + piece) as Uint8Array<ArrayBuffer>);
    if (!stopped) await writer.close();
  })().catch(() => undefined);
  const out = new Uint8Array(size);
  let filled = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (filled + value.length > size) {
        stopped = true;
        await reader.cancel().catch(() => undefined);
        if (!start) unusual('an entry larger than stated');
        out.set(value.subarray(0, size - filled), filled);
        return out;
      }
      out.set(value, filled);
      filled += value.length;
    }
  } catch (error) {
    if (error instanceof UnusualWorkbook) throw error;
    unusual('damaged compressed data');
  }
  if (filled !== size) unusual('an entry smaller than stated');
  return out;
}
