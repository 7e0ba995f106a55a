/**
 * One axis of the grid (rows or columns): each index's size in pixels, its offset from the
 * start, and the index at an offset. Sizes are the default except where the sheet states its own.
 */
export class Axis {
  readonly count: number;
  readonly total: number;
  private readonly starts: Float64Array;

  constructor(count: number, defaultSize: number, sizes: ReadonlyMap<number, number>) {
    this.count = count;
    this.starts = new Float64Array(count + 1);
    let at = 0;
    for (let i = 0; i < count; i++) {
      this.starts[i] = at;
      at += sizes.get(i) ?? defaultSize;
    }
    this.starts[count] = at;
    this.total = at;
  }

  start(i: number): number {
    return this.starts[Math.max(0, Math.min(i, this.count))]!;
  }

  size(i: number): number {
    return this.start(i + 1) - this.start(i);
  }

  /** The index whose span holds `offset` (the last one past the end). */
  at(offset: number): number {
    let lo = 0;
    let hi = this.count - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (this.starts[mid]! <= offset) lo = mid;
      else hi = mid - 1;
    }
    return Math.max(0, lo);
  }
}
