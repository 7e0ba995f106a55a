// Page rasters are drawn one at a time, the pages in view first and nearest to the reading
// position first; a request that is no longer wanted (scrolled away, zoomed again) is dropped
// before the engine sees it.
import type { RasterPart } from '../engine/types';
import type { EngineDocument } from '../pdfEngine';

interface Job {
  readonly page: number;
  readonly width: number;
  readonly height: number;
  readonly part?: RasterPart;
  resolve(bitmap: ImageBitmap | undefined): void;
  cancelled: boolean;
}

export class RenderQueue {
  private jobs: Job[] = [];
  private busy = false;
  /** The page the reader is at; the job nearest to it goes first. */
  focus = 0;
  /** The pages in view, which go before their neighbours. */
  view: readonly [number, number] = [0, 0];

  constructor(private readonly doc: EngineDocument) {}

  /** Resolves with the raster, or undefined when cancelled or failed. */
  request(page: number, width: number, height: number, part?: RasterPart): { promise: Promise<ImageBitmap | undefined>; cancel(): void } {
    // Page 1 drawn with the open serves the first request for it at that size.
    const first = this.doc.firstPage;
    if (page === 0 && first) {
      this.doc.firstPage = undefined;
      if (!part && first.width === width && first.height === height) return { promise: Promise.resolve(first), cancel: () => undefined };
      first.close();
    }
    let job!: Job;
    const promise = new Promise<ImageBitmap | undefined>((resolve) => {
      job = { page, width, height, part, resolve, cancelled: false };
    });
    this.jobs.push(job);
    // Started once the requests of the same update are all in, so that the right one goes first.
    queueMicrotask(() => void this.pump());
    return {
      promise,
      cancel: () => {
        job.cancelled = true;
        job.resolve(undefined);
      },
    };
  }

  private async pump(): Promise<void> {
    if (this.busy) return;
    this.busy = true;
    try {
      for (;;) {
        this.jobs = this.jobs.filter((j) => !j.cancelled);
        if (this.jobs.length === 0) return;
        const [first, last] = this.view;
        const rank = (j: Job) => (j.page >= first && j.page <= last ? 0 : 1e9) + Math.abs(j.page - this.focus);
        this.jobs.sort((a, b) => rank(a) - rank(b));
        const job = this.jobs.shift()!;
        try {
          const bitmap = await this.doc.render(job.page, job.width, job.height, job.part);
          if (job.cancelled) bitmap.close();
          else job.resolve(bitmap);
        } catch {
          job.resolve(undefined);
        }
      }
    } finally {
      this.busy = false;
    }
  }
}
