import type { TextTable } from '../workbookCells';

/** Marks texts of the joined string until its place among the sources is known. */
const EXTRA = 255;

/**
 * Collects texts as slices: those of the shared-string part stay slices of that part's decoded
 * text (no copy), others are joined into one string at the end.
 */
export class TextTableBuilder {
  private readonly sources: string[] = [];
  private readonly extra: string[] = [];
  private extraLength = 0;
  private source = new Uint8Array(1024);
  private start = new Uint32Array(1024);
  private end = new Uint32Array(1024);
  private count = 0;

  get size(): number {
    return this.count;
  }

  /** Registers a long text whose slices follow; returns its number. */
  addSource(text: string): number {
    this.sources.push(text);
    return this.sources.length - 1;
  }

  addSlice(sourceIndex: number, from: number, to: number): number {
    if (this.count === this.start.length) this.grow();
    const id = this.count++;
    this.source[id] = sourceIndex;
    this.start[id] = from;
    this.end[id] = to;
    return id;
  }

  addText(text: string): number {
    const id = this.addSlice(EXTRA, this.extraLength, this.extraLength + text.length);
    this.extra.push(text);
    this.extraLength += text.length;
    return id;
  }

  finish(): TextTable {
    const extraIndex = this.sources.length;
    const sources = [...this.sources, this.extra.join('')];
    const source = this.source.slice(0, this.count);
    for (let i = 0; i < source.length; i++) if (source[i] === EXTRA) source[i] = extraIndex;
    return { sources, source, start: this.start.slice(0, this.count), end: this.end.slice(0, this.count), count: this.count };
  }

  private grow(): void {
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
