import { crc32, deflateRaw, inflateRaw } from './compression';
import { damaged, PackageError } from './packageError';

const END_OF_DIRECTORY = 0x06054b50;
const ZIP64_LOCATOR = 0x07064b50;
const DIRECTORY_ENTRY = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;
const DATA_DESCRIPTOR = 0x08074b50;
const END_RECORD_SIZE = 22;
/** The end record plus the longest comment it can carry. */
const END_SEARCH_SPAN = END_RECORD_SIZE + 0xffff;
const ZIP64_EXTRA = 0x0001;
const STORED = 0;
const DEFLATED = 8;
const AES_METHOD = 99;
/** Traditional, strong and central-directory encryption. */
const ENCRYPTED_FLAGS = 0x0001 | 0x0040 | 0x2000;
const HAS_DESCRIPTOR = 0x0008;
const UTF8_NAME = 0x0800;
const MAX_U32 = 0xffffffff;

/** One entry as stored, with the bytes needed to write it back unchanged. */
export interface ZipEntry {
  readonly name: string;
  readonly nameBytes: Uint8Array;
  readonly flags: number;
  readonly method: number;
  readonly crc: number;
  readonly packedSize: number;
  readonly size: number;
  /** Local header, compressed data and data descriptor exactly as stored. */
  readonly record: Uint8Array;
  /** Where the compressed data starts inside `record`. */
  readonly dataStart: number;
  /** The central-directory header as stored (fixed fields, name, extra field, comment). */
  readonly central: Uint8Array;
}

export interface ZipArchive {
  readonly entries: readonly ZipEntry[];
  /** The archive comment, kept for writing back. */
  readonly comment: Uint8Array;
}

class Reader {
  private readonly view: DataView;
  constructor(readonly bytes: Uint8Array) {
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }
  u16(at: number, what: string): number {
    if (at < 0 || at + 2 > this.bytes.length) damaged(`${what} at ${at} lies past the end (${this.bytes.length} bytes)`);
    return this.view.getUint16(at, true);
  }
  u32(at: number, what: string): number {
    if (at < 0 || at + 4 > this.bytes.length) damaged(`${what} at ${at} lies past the end (${this.bytes.length} bytes)`);
    return this.view.getUint32(at, true);
  }
  span(start: number, length: number, what: string): Uint8Array {
    if (start < 0 || length < 0 || start + length > this.bytes.length) {
      damaged(`${what} [${start}, ${start + length}) lies past the end (${this.bytes.length} bytes)`);
    }
    return this.bytes.subarray(start, start + length);
  }
}

/** Reads the directory of a ZIP archive; entry data is inflated on demand by `unpackEntry`. */
export function readZip(bytes: Uint8Array): ZipArchive {
  const reader = new Reader(bytes);
  const end = findEndRecord(bytes);
  if (end < 0) throw notAZip(bytes);
  if (end >= 20 && reader.u32(end - 20, 'ZIP64 locator') === ZIP64_LOCATOR) unsupported('ZIP64 end record');
  const disk = reader.u16(end + 4, 'disk number');
  const directoryDisk = reader.u16(end + 6, 'directory disk');
  const countHere = reader.u16(end + 8, 'entry count');
  const count = reader.u16(end + 10, 'entry count');
  const directorySize = reader.u32(end + 12, 'directory size');
  const directoryStart = reader.u32(end + 16, 'directory offset');
  const comment = reader.span(end + END_RECORD_SIZE, reader.u16(end + 20, 'comment length'), 'archive comment');
  if (count === 0xffff || directorySize === MAX_U32 || directoryStart === MAX_U32) unsupported('ZIP64 sizes in the end record');
  if (disk !== 0 || directoryDisk !== 0 || countHere !== count) unsupported('an archive split over several disks');
  const directoryEnd = directoryStart + directorySize;
  if (directoryEnd > end) damaged(`central directory [${directoryStart}, ${directoryEnd}) overlaps the end record at ${end}`);

  const entries: ZipEntry[] = [];
  const names = new Set<string>();
  let at = directoryStart;
  for (let i = 0; i < count; i++) {
    const entry = readEntry(reader, at, directoryEnd);
    if (names.has(entry.name)) damaged(`two entries named ${entry.name}`);
    names.add(entry.name);
    entries.push(entry);
    at += entry.central.length;
  }
  checkNoOverlap(bytes, entries);
  return { entries, comment };
}

/** The last end record whose comment fits the file, searching no further back than a comment can reach. */
function findEndRecord(bytes: Uint8Array): number {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const lowest = Math.max(0, bytes.length - END_SEARCH_SPAN);
  for (let at = bytes.length - END_RECORD_SIZE; at >= lowest; at--) {
    if (bytes[at] !== 0x50 || view.getUint32(at, true) !== END_OF_DIRECTORY) continue;
    if (at + END_RECORD_SIZE + view.getUint16(at + 20, true) <= bytes.length) return at;
  }
  return -1;
}

function notAZip(bytes: Uint8Array): PackageError {
  if (bytes.length === 0) return new PackageError('damaged', 'empty file');
  if (bytes[0] === 0x50 && bytes[1] === 0x4b) return new PackageError('damaged', 'no end of central directory (truncated archive)');
  // A password-protected Office file is a compound file holding an "EncryptedPackage" stream.
  if (isCompoundFile(bytes) && containsUtf16(bytes, 'EncryptedPackage')) {
    return new PackageError('encrypted', 'compound file with an EncryptedPackage stream');
  }
  return new PackageError('wrong-kind', 'no ZIP signature');
}

function isCompoundFile(bytes: Uint8Array): boolean {
  const magic = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
  return magic.every((b, i) => bytes[i] === b);
}

function containsUtf16(bytes: Uint8Array, text: string): boolean {
  const first = text.charCodeAt(0);
  outer: for (let at = bytes.indexOf(first); at >= 0 && at + text.length * 2 <= bytes.length; at = bytes.indexOf(first, at + 1)) {
    for (let i = 0; i < text.length; i++) {
      if (bytes[at + 2 * i] !== text.charCodeAt(i) || bytes[at + 2 * i + 1] !== 0) continue outer;
    }
    return true;
  }
  return false;
}

function readEntry(reader: Reader, at: number, directoryEnd: number): ZipEntry {
  if (at + 46 > directoryEnd) damaged(`central directory entry at ${at} runs past the directory end ${directoryEnd}`);
  if (reader.u32(at, 'directory entry') !== DIRECTORY_ENTRY) damaged(`no directory entry signature at ${at}`);
  const flags = reader.u16(at + 8, 'flags');
  const method = reader.u16(at + 10, 'method');
  const crc = reader.u32(at + 16, 'CRC');
  const packedSize = reader.u32(at + 20, 'packed size');
  const size = reader.u32(at + 24, 'size');
  const nameLength = reader.u16(at + 28, 'name length');
  const extraLength = reader.u16(at + 30, 'extra length');
  const commentLength = reader.u16(at + 32, 'comment length');
  const startDisk = reader.u16(at + 34, 'start disk');
  const local = reader.u32(at + 42, 'local header offset');
  const headerLength = 46 + nameLength + extraLength + commentLength;
  if (at + headerLength > directoryEnd) damaged(`central directory entry at ${at} runs past the directory end ${directoryEnd}`);
  const nameBytes = reader.span(at + 46, nameLength, 'entry name');
  const name = decodeName(nameBytes, flags);
  if (packedSize === MAX_U32 || size === MAX_U32 || local === MAX_U32 || hasZip64Extra(reader, at + 46 + nameLength, extraLength)) {
    unsupported(`ZIP64 fields in ${name}`);
  }
  if (startDisk !== 0) unsupported(`${name} starts on disk ${startDisk}`);
  if (flags & ENCRYPTED_FLAGS || method === AES_METHOD) throw new PackageError('encrypted', `${name} is encrypted`);
  if (method !== STORED && method !== DEFLATED) unsupported(`${name} uses compression method ${method}`);
  if (method === STORED && packedSize !== size) damaged(`stored ${name} states ${packedSize} packed and ${size} unpacked bytes`);

  if (reader.u32(local, 'local header') !== LOCAL_HEADER) damaged(`no local header signature at ${local} for ${name}`);
  const localFlags = reader.u16(local + 6, 'local flags');
  const localMethod = reader.u16(local + 8, 'local method');
  const localNameLength = reader.u16(local + 26, 'local name length');
  const localExtraLength = reader.u16(local + 28, 'local extra length');
  if (localFlags & ENCRYPTED_FLAGS) throw new PackageError('encrypted', `${name} is encrypted`);
  if (localMethod !== method) damaged(`${name}: local method ${localMethod}, directory says ${method}`);
  if (!sameBytes(reader.span(local + 30, localNameLength, 'local name'), nameBytes)) damaged(`${name}: local name differs`);
  if (hasZip64Extra(reader, local + 30 + localNameLength, localExtraLength)) unsupported(`ZIP64 fields in ${name}`);
  const dataStart = 30 + localNameLength + localExtraLength;
  const dataEnd = local + dataStart + packedSize;
  reader.span(local + dataStart, packedSize, `data of ${name}`);

  let recordEnd = dataEnd;
  if (localFlags & HAS_DESCRIPTOR) {
    recordEnd += descriptorLength(reader, dataEnd, crc, name);
    const sizesAt = recordEnd - 8;
    if (reader.u32(sizesAt, 'descriptor') !== packedSize || reader.u32(sizesAt + 4, 'descriptor') !== size) {
      damaged(`${name}: data descriptor sizes differ from the directory`);
    }
  } else if (
    reader.u32(local + 14, 'local CRC') !== crc ||
    reader.u32(local + 18, 'local packed size') !== packedSize ||
    reader.u32(local + 22, 'local size') !== size
  ) {
    damaged(`${name}: local header differs from the directory`);
  }
  return {
    name,
    nameBytes,
    flags,
    method,
    crc,
    packedSize,
    size,
    record: reader.span(local, recordEnd - local, `record of ${name}`),
    dataStart,
    central: reader.span(at, headerLength, `directory entry of ${name}`),
  };
}

/** 16 bytes with the optional signature, 12 without; the CRC tells which. */
function descriptorLength(reader: Reader, at: number, crc: number, name: string): number {
  const first = reader.u32(at, `data descriptor of ${name}`);
  if (first === DATA_DESCRIPTOR && at + 16 <= reader.bytes.length && reader.u32(at + 4, 'descriptor CRC') === crc) return 16;
  if (first === crc) return 12;
  return damaged(`${name}: no data descriptor after its data at ${at}`);
}

function hasZip64Extra(reader: Reader, start: number, length: number): boolean {
  const end = start + length;
  reader.span(start, length, 'extra field');
  for (let at = start; at + 4 <= end; ) {
    if (reader.u16(at, 'extra field') === ZIP64_EXTRA) return true;
    at += 4 + reader.u16(at + 2, 'extra field');
  }
  return false;
}

/** Entries that share bytes are how some zip bombs multiply their size. */
function checkNoOverlap(bytes: Uint8Array, entries: readonly ZipEntry[]): void {
  const spans = entries
    .map((entry) => [entry.record.byteOffset - bytes.byteOffset, entry.record.length] as const)
    .sort((a, b) => a[0] - b[0]);
  for (let i = 1; i < spans.length; i++) {
    const [start, length] = spans[i - 1]!;
    if (start + length > spans[i]![0]) damaged(`entries overlap at ${spans[i]![0]}`);
  }
}

const utf8Strict = new TextDecoder('utf-8', { fatal: true });

function decodeName(bytes: Uint8Array, flags: number): string {
  try {
    return utf8Strict.decode(bytes);
  } catch {
    if (flags & UTF8_NAME) damaged('an entry name that is not UTF-8');
    // Old writers use the DOS code page; OOXML names are ASCII, so Latin-1 keeps them distinct.
    return String.fromCharCode(...bytes);
  }
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function unsupported(detail: string): never {
  throw new PackageError('unsupported', detail);
}

/** The entry's contents, checked against its stated size and CRC. */
export async function unpackEntry(entry: ZipEntry): Promise<Uint8Array> {
  const data = entry.record.subarray(entry.dataStart, entry.dataStart + entry.packedSize);
  const out = entry.method === STORED ? data : await inflateRaw(data, entry.size);
  if (crc32(out) !== entry.crc) damaged(`${entry.name}: CRC mismatch`);
  return out;
}

/** An entry to write: one kept as stored, or new contents (optionally taking over an old entry's name and attributes). */
export type ZipItem =
  | { readonly kept: ZipEntry }
  | { readonly name: string; readonly data: Uint8Array; readonly replacing?: ZipEntry };

export interface WriteOptions {
  readonly comment?: Uint8Array;
  /** Modification time for new contents; the present moment by default. */
  readonly modified?: Date;
}

interface Piece {
  readonly local: Uint8Array;
  readonly central: Uint8Array;
}

/** Writes the items in the given order: kept entries byte for byte, new contents deflated unless that does not shrink them. */
export async function writeZip(items: readonly ZipItem[], options: WriteOptions = {}): Promise<Uint8Array> {
  const comment = options.comment ?? new Uint8Array(0);
  const [time, date] = dosTime(options.modified ?? new Date());
  if (items.length > 0xfffe) unsupported(`${items.length} entries need ZIP64`);
  const pieces: Piece[] = [];
  let offset = 0;
  for (const item of items) {
    const piece = 'kept' in item ? keptPiece(item.kept, offset) : await newPiece(item, offset, time, date);
    pieces.push(piece);
    offset += piece.local.length;
    if (offset > MAX_U32) unsupported('archive larger than 4 GiB needs ZIP64');
  }
  const directoryStart = offset;
  const directorySize = pieces.reduce((sum, piece) => sum + piece.central.length, 0);
  if (directoryStart + directorySize > MAX_U32) unsupported('archive larger than 4 GiB needs ZIP64');
  const out = new Uint8Array(directoryStart + directorySize + END_RECORD_SIZE + comment.length);
  let at = 0;
  for (const piece of pieces) {
    out.set(piece.local, at);
    at += piece.local.length;
  }
  for (const piece of pieces) {
    out.set(piece.central, at);
    at += piece.central.length;
  }
  const view = new DataView(out.buffer, out.byteOffset, out.byteLength);
  view.setUint32(at, END_OF_DIRECTORY, true);
  view.setUint16(at + 8, pieces.length, true);
  view.setUint16(at + 10, pieces.length, true);
  view.setUint32(at + 12, directorySize, true);
  view.setUint32(at + 16, directoryStart, true);
  view.setUint16(at + 20, comment.length, true);
  out.set(comment, at + END_RECORD_SIZE);
  return out;
}

function keptPiece(entry: ZipEntry, offset: number): Piece {
  const central = entry.central.slice();
  const view = new DataView(central.buffer);
  view.setUint16(34, 0, true);
  view.setUint32(42, offset, true);
  return { local: entry.record, central };
}

async function newPiece(
  item: { readonly name: string; readonly data: Uint8Array; readonly replacing?: ZipEntry },
  offset: number,
  time: number,
  date: number,
): Promise<Piece> {
  const { data, replacing } = item;
  if (data.length >= MAX_U32) unsupported(`${item.name} is larger than 4 GiB`);
  const nameBytes = replacing?.nameBytes ?? new TextEncoder().encode(item.name);
  const ascii = nameBytes.every((b) => b < 0x80);
  const flags = ascii ? (replacing?.flags ?? 0) & UTF8_NAME : UTF8_NAME;
  const deflated = data.length > 0 ? await deflateRaw(data) : data;
  const method = deflated.length < data.length ? DEFLATED : STORED;
  const packed = method === DEFLATED ? deflated : data;
  const crc = crc32(data);

  const local = new Uint8Array(30 + nameBytes.length + packed.length);
  const lv = new DataView(local.buffer);
  lv.setUint32(0, LOCAL_HEADER, true);
  lv.setUint16(4, 20, true);
  lv.setUint16(6, flags, true);
  lv.setUint16(8, method, true);
  lv.setUint16(10, time, true);
  lv.setUint16(12, date, true);
  lv.setUint32(14, crc, true);
  lv.setUint32(18, packed.length, true);
  lv.setUint32(22, data.length, true);
  lv.setUint16(26, nameBytes.length, true);
  local.set(nameBytes, 30);
  local.set(packed, 30 + nameBytes.length);

  const central = new Uint8Array(46 + nameBytes.length);
  const cv = new DataView(central.buffer);
  const old = replacing ? new DataView(replacing.central.buffer, replacing.central.byteOffset, 46) : undefined;
  cv.setUint32(0, DIRECTORY_ENTRY, true);
  // Made-by and the attributes say which system the file came from; a rewritten part keeps them.
  cv.setUint16(4, old?.getUint16(4, true) ?? 20, true);
  cv.setUint16(6, 20, true);
  cv.setUint16(8, flags, true);
  cv.setUint16(10, method, true);
  cv.setUint16(12, time, true);
  cv.setUint16(14, date, true);
  cv.setUint32(16, crc, true);
  cv.setUint32(20, packed.length, true);
  cv.setUint32(24, data.length, true);
  cv.setUint16(28, nameBytes.length, true);
  cv.setUint16(36, old?.getUint16(36, true) ?? 0, true);
  cv.setUint32(38, old?.getUint32(38, true) ?? 0, true);
  cv.setUint32(42, offset, true);
  central.set(nameBytes, 46);
  return { local, central };
}

function dosTime(moment: Date): [number, number] {
  const year = Math.min(Math.max(moment.getFullYear(), 1980), 2107);
  const time = (moment.getHours() << 11) | (moment.getMinutes() << 5) | (moment.getSeconds() >> 1);
  const date = ((year - 1980) << 9) | ((moment.getMonth() + 1) << 5) | moment.getDate();
  return [time, date];
}
