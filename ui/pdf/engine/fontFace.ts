// Font files as PDFium's font lookup wants them: one face per file, and its tables by tag.

const TTC = 0x74746366; // 'ttcf'
const SFNT_VERSIONS = new Set([0x00010000, 0x4f54544f /* OTTO */, 0x74727565 /* true */]);
const MAX_TABLES = 256;
const MAX_FACES = 1024;

export interface FontTable {
  readonly tag: number;
  readonly offset: number;
  readonly length: number;
}

function u32(bytes: Uint8Array, at: number): number {
  if (at < 0 || at + 4 > bytes.length) throw new Error('font file cut short');
  return ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
}

function u16(bytes: Uint8Array, at: number): number {
  if (at < 0 || at + 2 > bytes.length) throw new Error('font file cut short');
  return (bytes[at] << 8) | bytes[at + 1];
}

/** The table directory of the face whose header starts at `at`. */
export function fontTables(bytes: Uint8Array, at = 0): FontTable[] {
  if (!SFNT_VERSIONS.has(u32(bytes, at))) throw new Error('not a TrueType or OpenType font');
  const count = u16(bytes, at + 4);
  if (count > MAX_TABLES) throw new Error('font claims too many tables');
  const tables: FontTable[] = [];
  for (let i = 0; i < count; i++) {
    const record = at + 12 + 16 * i;
    const table = { tag: u32(bytes, record), offset: u32(bytes, record + 8), length: u32(bytes, record + 12) };
    if (table.offset + table.length > bytes.length) throw new Error('font table outside the file');
    tables.push(table);
  }
  return tables;
}

/**
 * The face `index` of a collection (TTC/OTC) as a font file of its own, its tables copied out of
 * the shared file; a single font comes back as it is. An index past the collection's end takes
 * the first face.
 */
export function singleFace(bytes: Uint8Array, index = 0): Uint8Array {
  if (u32(bytes, 0) !== TTC) {
    fontTables(bytes);
    return bytes;
  }
  const faces = u32(bytes, 8);
  if (faces === 0 || faces > MAX_FACES) throw new Error('font collection without faces');
  const at = u32(bytes, 12 + 4 * (index >= 0 && index < faces ? index : 0));
  const tables = fontTables(bytes, at);
  const headerSize = 12 + 16 * tables.length;
  const size = tables.reduce((sum, t) => sum + ((t.length + 3) & ~3), headerSize);
  const out = new Uint8Array(size);
  const view = new DataView(out.buffer);
  out.set(bytes.subarray(at, at + 12), 0);
  let offset = headerSize;
  tables.forEach((t, i) => {
    const record = 12 + 16 * i;
    out.set(bytes.subarray(at + 12 + 16 * i, at + 12 + 16 * i + 8), record); // tag and checksum
    view.setUint32(record + 8, offset);
    view.setUint32(record + 12, t.length);
    out.set(bytes.subarray(t.offset, t.offset + t.length), offset);
    offset += (t.length + 3) & ~3;
  });
  return out;
}
