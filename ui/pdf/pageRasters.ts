import type { PDFDocumentProxy, PageViewport } from 'pdfjs-dist';
import type { PageSize } from './paintAnnotations';
import type { PageElements } from './pageElements';
import { renderPage } from './pdfEngine';
import { SerialQueue } from './serialQueue';

/** Draws over a page canvas that already holds the page raster. */
export type PagePainter = (ctx: CanvasRenderingContext2D, size: PageSize) => void;

/** One page drawn by the view. Its raster may be released while the page is far from sight. */
export interface RenderedPage {
  readonly index: number;
  readonly viewport: PageViewport;
  readonly elements: PageElements;
}

interface PageState {
  /** The canvas holds the page raster (and whatever was composed over it). */
  resident: boolean;
  /** Within reach of the view: its raster is kept or drawn again. */
  near: boolean;
  /** The bare raster, kept while the page is resident and has been composed over. */
  base?: HTMLCanvasElement;
}

// Pages within two view heights above or below the visible part keep their rasters.
const NEAR_MARGIN = '200% 0px';

function context(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('无法创建画布');
  return ctx;
}

function freeCanvas(canvas: HTMLCanvasElement): void {
  canvas.width = 0;
  canvas.height = 0;
}

/**
 * The rasters of the drawn pages. Pages far from the view give their pixels back and are drawn
 * again (with their annotations) when they come near; those later drawings go through one queue.
 */
export class PageRasters {
  readonly pages: RenderedPage[] = [];
  private readonly states: PageState[] = [];
  private readonly indexOf = new WeakMap<Element, number>();
  private readonly queue = new SerialQueue();
  private readonly observer: IntersectionObserver;
  private closed = false;
  /** Pages gone far from the view whose rasters are still to be given back, one per task. */
  private readonly farAway: number[] = [];
  private releasing?: ReturnType<typeof setTimeout>;

  constructor(
    private readonly doc: PDFDocumentProxy,
    scrollArea: HTMLElement,
    /** Composes a page's annotations again after its raster has been redrawn. */
    private readonly redecorate: (index: number) => void,
  ) {
    this.observer = new IntersectionObserver((entries) => this.onNearness(entries), {
      root: scrollArea,
      rootMargin: NEAR_MARGIN,
    });
  }

  /** Draws page `index` into its canvas for the first time; the loader awaits this before adding the page. */
  async draw(index: number, viewport: PageViewport, elements: PageElements): Promise<void> {
    await renderPage(await this.doc.getPage(index + 1), elements.canvas, viewport);
  }

  /** Registers a page that has just been drawn and put on screen. */
  add(page: RenderedPage): void {
    this.pages.push(page);
    this.states.push({ resident: true, near: true });
    this.indexOf.set(page.elements.wrapper, page.index);
    this.observer.observe(page.elements.wrapper);
  }

  /** Composes the page afresh: bare raster, then `paint`. Released pages are composed when drawn again. */
  compose(index: number, paint: PagePainter): void {
    const page = this.pages[index];
    const state = this.states[index];
    if (!page || !state?.resident) return;
    const { canvas } = page.elements;
    const ctx = context(canvas);
    if (!state.base) {
      // Until the first composition the canvas holds nothing but the raster.
      const base = document.createElement('canvas');
      base.width = canvas.width;
      base.height = canvas.height;
      context(base).drawImage(canvas, 0, 0);
      state.base = base;
    }
    ctx.drawImage(state.base, 0, 0);
    paint(ctx, page.viewport);
  }

  /** Whether the page has been composed over since its raster was last drawn. */
  composed(index: number): boolean {
    return this.states[index]?.base !== undefined;
  }

  close(): void {
    this.closed = true;
    this.observer.disconnect();
    clearTimeout(this.releasing);
    this.pages.forEach((_, i) => this.release(i));
  }

  private onNearness(entries: IntersectionObserverEntry[]): void {
    for (const entry of entries) {
      const index = this.indexOf.get(entry.target);
      const state = index === undefined ? undefined : this.states[index];
      if (index === undefined || !state) continue;
      state.near = entry.isIntersecting;
      if (state.near && !state.resident) void this.redraw(index);
      else if (!state.near && state.resident) this.releaseSoon(index);
    }
  }

  // Giving a raster back can take the browser tens of milliseconds; a long jump through the
  // column leaves many pages at once, so they go one per task and scrolling stays responsive.
  private releaseSoon(index: number): void {
    this.farAway.push(index);
    this.releasing ??= setTimeout(() => this.releaseNextFarAway(), 0);
  }

  private releaseNextFarAway(): void {
    this.releasing = undefined;
    const index = this.farAway.shift();
    if (index === undefined || this.closed) return;
    const state = this.states[index];
    // Come back near meanwhile: it keeps its raster.
    if (!state.near && state.resident) this.release(index);
    if (this.farAway.length > 0) this.releasing = setTimeout(() => this.releaseNextFarAway(), 0);
  }

  private release(index: number): void {
    const state = this.states[index];
    state.resident = false;
    if (state.base) freeCanvas(state.base);
    state.base = undefined;
    freeCanvas(this.pages[index].elements.canvas);
  }

  private async redraw(index: number): Promise<void> {
    const page = this.pages[index];
    const state = this.states[index];
    await this.queue
      .run(async () => {
        // Scrolled away again, or drawn meanwhile, before its turn came.
        if (this.closed || !state.near || state.resident) return;
        try {
          await renderPage(await this.doc.getPage(index + 1), page.elements.canvas, page.viewport);
        } catch (e) {
          freeCanvas(page.elements.canvas);
          throw e;
        }
        if (this.closed) return;
        state.resident = true;
        this.redecorate(index);
        if (!state.near) this.release(index);
      })
      .catch(() => undefined);
  }
}
