import type { TextTable } from '../workbookCells';
import { decodeLong } from './utf8';
import { unusual } from './unusual';

/**
 * Collects texts without making a string of each: texts taken straight from a part are copied
 * as UTF-8 into one buffer, decoded once at the end; texts that needed unescaping or joining
 * (already strings) are joined into a second source. Each text is then a slice of one of the two.
 */
export class TextTableBuilder {
  private bytes = new Uint8Array(1 << 16);
  private byteLength = 0;
  /** UTF-16 length of the buffer's text so far. */
  private units = 0;
  private readonly made: string[] = [];
  private madeLength = 0;
  private source = new Uint8Array(1024);
  private start = new Uint32Array(1024);
  private end = new Uint32Array(1024);
  private count = 0;

  get size(): number {
    return this.count;
  }

  /** A text written in the part as these UTF-8 bytes, needing no unescaping. */
  addBytes(b: Uint8Array, from: number, to: number): number {
    const start = this.units;
    this.copy(b, from, to);
    return this.addSlice(BUFFER, start, this.units);
  }

  /** One text made of several runs of bytes, given as [from, to, from, to, …]. */
  addByteRuns(b: Uint8Array, runs: readonly number[]): number {
    const start = this.units;
    for (let k = 0; k < runs.length; k += 2) this.copy(b, runs[k]!, runs[k + 1]!);
    return this.addSlice(BUFFER, start, this.units);
  }

  addText(text: string): number {
    const id = this.addSlice(MADE, this.madeLength, this.madeLength + text.length);
    this.made.push(text);
    this.madeLength += text.length;
    return id;
  }

  finish(): TextTable {
    const n = this.count;
    const table = { sources: [] as string[], source: this.source.subarray(0, n), start: this.start.subarray(0, n), end: this.end.subarray(0, n), count: n };
    cutSources(table, [decodeLong(this.bytes.subarray(0, this.byteLength)), this.made.join('')]);
    return table;
  }

  private copy(b: Uint8Array, from: number, to: number): void {
    // Each run must be well-formed on its own; the one decoding at the end checks every sequence,
    // so it is enough that none stops inside a sequence.
    if (to > from && !endsWholeSequence(b, from, to)) unusual('text that is not UTF-8');
    if (this.byteLength + to - from > this.bytes.length) this.growBytes(this.byteLength + to - from);
    const out = this.bytes;
    let at = this.byteLength;
    let units = this.units;
    for (let i = from; i < to; i++) {
      const c = b[i]!;
      out[at++] = c;
      if ((c & 0xc0) !== 0x80) units += c >= 0xf0 ? 2 : 1;
    }
    this.byteLength = at;
    this.units = units;
  }

  private addSlice(sourceIndex: number, from: number, to: number): number {
    if (this.count === this.start.length) this.growSlices();
    const id = this.count++;
    this.source[id] = sourceIndex;
    this.start[id] = from;
    this.end[id] = to;
    return id;
  }

  private growBytes(needed: number): void {
    const bytes = new Uint8Array(Math.max(needed, this.bytes.length * 2));
    bytes.set(this.bytes.subarray(0, this.byteLength));
    this.bytes = bytes;
  }

  private growSlices(): void {
    const size = this.start.length * 2;
    const source = new Uint8Array(size);
    source.set(this.source);
    this.source = source;
    const start = new Uint32Array(size);
    start.set(this.start);
    this.start = start;
    const end = new Uint32Array(size);
    end.set(this.end);
    this.end = end;
  }
}

const BUFFER = 0;
const MADE = 1;

/**
 * Characters of one source at most: a table crosses from a worker to the page a source to a
 * message, and taking in one message is one step of the page's (a source of millions of
 * characters held it up for some 60 ms).
 */
const SOURCE_CHARS = 1 << 20;
/** Sources a table may have (their numbers are bytes). */
const MOST_SOURCES = 255;

/**
 * Gives `table` its sources: each of `wholes` (the texts of its numbered source, in order) cut
 * at text boundaries into pieces of about SOURCE_CHARS, each text renumbered into its piece. A
 * table that needs no cut keeps the wholes, in order.
 */
function cutSources(table: TextTable, wholes: readonly string[]): void {
  const { source, start, end, sources } = table;
  const piece = wholes.map(() => sources.push('') - 1);
  const from = wholes.map(() => 0);
  for (let id = 0; id < table.count; id++) {
    const s = source[id]!;
    if (end[id]! - from[s]! > SOURCE_CHARS && start[id]! > from[s]! && sources.length < MOST_SOURCES) {
      sources[piece[s]!] = wholes[s]!.slice(from[s], start[id]);
      piece[s] = sources.push('') - 1;
      from[s] = start[id]!;
    }
    source[id] = piece[s]!;
    start[id] = start[id]! - from[s]!;
    end[id] = end[id]! - from[s]!;
  }
  wholes.forEach((whole, s) => (sources[piece[s]!] = from[s] === 0 ? whole : whole.slice(from[s])));
}

/** Whether the last UTF-8 sequence of the bytes is complete. */
function endsWholeSequence(b: Uint8Array, from: number, to: number): boolean {
  let lead = to - 1;
  while (lead > from && lead > to - 4 && (b[lead]! & 0xc0) === 0x80) lead--;
  const c = b[lead]!;
  const length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
  return lead + length === to;
}
