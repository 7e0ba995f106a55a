import type { PDFDocumentLoadingTask } from 'pdfjs-dist';
import { afterNextPaint } from './afterNextPaint';
import {
  finishDrag,
  moveDrag,
  pointerFraction,
  startDrag,
  type Drag,
  type PagePoint,
  type PdfAnnotation,
  type ToolMode,
} from './annotations';
import { annotationOverlay } from './annotationOverlay';
import { paintDragPreview, paintPageAnnotations } from './paintAnnotations';
import { createPageElements } from './pageElements';
import { PageRasters, type RenderedPage } from './pageRasters';
import { loadPdf, pageViewport } from './pdfEngine';

/** A comment waiting for its text: where the prompt opens (window px) and the anchor on the page. */
export interface PendingComment {
  readonly page: number;
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
}

/** What the session tells the view's component, which shows it. */
export interface SessionEvents {
  pageCount(count: number): void;
  failed(message: string): void;
  loaded(): void;
  annotationCount(count: number): void;
  toolChanged(tool: ToolMode): void;
  commentRequested(pending: PendingComment): void;
}

const FAILURE_SUFFIX = '（加密或损坏的 PDF 暂不支持）';

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/**
 * One open PDF: loads and draws its pages into the column, turns pointer input on the pages
 * into annotations, and writes the annotated copy. Lives exactly as long as its view.
 */
export class PdfSession {
  private task?: PDFDocumentLoadingTask;
  private rasters?: PageRasters;
  private readonly annotations: PdfAnnotation[] = [];
  private tool: ToolMode = 'none';
  private drag?: { drag: Drag; pointer: PagePoint };
  private closed = false;

  constructor(
    private readonly buffer: ArrayBuffer,
    private readonly scrollArea: HTMLElement,
    private readonly column: HTMLElement,
    private readonly events: SessionEvents,
  ) {}

  async load(): Promise<void> {
    try {
      this.task = loadPdf(this.buffer);
      const doc = await this.task.promise;
      if (this.closed) return;
      this.events.pageCount(doc.numPages);
      this.column.replaceChildren();
      const rasters = new PageRasters(doc, this.scrollArea, (i) => this.recompose(i));
      this.rasters = rasters;
      // After the first page, the engine's worker reads page n + 1 while page n is painted; the
      // first page is drawn alone, so that nothing competes with it. Pages are shown strictly in order.
      const prepare = async (index: number) => {
        const viewport = pageViewport(await doc.getPage(index + 1));
        const elements = createPageElements(viewport.width, viewport.height);
        const drawn = rasters.draw(index, viewport, elements);
        drawn.catch(() => undefined);
        return { index, viewport, elements, drawn };
      };
      const after = (index: number) => {
        const next = index + 1 < doc.numPages && !this.closed ? prepare(index + 1) : undefined;
        next?.catch(() => undefined);
        return next;
      };
      let next = after(-1);
      while (next) {
        const { index, viewport, elements, drawn } = await next;
        next = index > 0 ? after(index) : undefined;
        await drawn;
        if (this.closed) return;
        this.column.append(elements.wrapper);
        const page: RenderedPage = { index, viewport, elements };
        rasters.add(page);
        this.attachInput(page);
        if (index === 0) {
          // Let the first page reach the screen before the second one's drawing begins.
          await afterNextPaint();
          if (this.closed) return;
          next = after(index);
        }
      }
    } catch (e) {
      if (!this.closed) this.events.failed(`解析失败：${messageOf(e)}${FAILURE_SUFFIX}`);
    } finally {
      if (!this.closed) {
        this.events.loaded();
        this.updateCursors();
      }
    }
  }

  close(): void {
    this.closed = true;
    this.rasters?.close();
    void this.task?.destroy();
  }

  setTool(tool: ToolMode): void {
    this.tool = tool;
    this.events.toolChanged(tool);
    this.updateCursors();
  }

  addComment(pending: PendingComment, text: string): void {
    this.append({ type: 'comment', page: pending.page, x: pending.nx, y: pending.ny, text });
  }

  /** The annotated copy's bytes: an image of its annotations laid over each page drawn so far that has any. */
  async save(): Promise<Uint8Array> {
    const pages = this.rasters?.pages.slice() ?? [];
    // The writer is evaluated on the first save, not while the first page is wanted.
    const { writeAnnotatedCopy } = await import('./annotatedCopy');
    return writeAnnotatedCopy(this.buffer, pages.length, (index) => annotationOverlay(pages[index].viewport, index, this.annotations));
  }

  private append(annotation: PdfAnnotation): void {
    this.annotations.push(annotation);
    this.events.annotationCount(this.annotations.length);
    this.recompose(annotation.page);
  }

  private recompose(index: number): void {
    const drag = this.drag?.drag.page === index ? this.drag : undefined;
    const hasAnnotations = this.annotations.some((a) => a.page === index);
    // A page composed before (a preview, say) must be composed again to lose what it showed.
    if (!hasAnnotations && !drag && !this.rasters?.composed(index)) return;
    this.rasters?.compose(index, (ctx, size) => {
      paintPageAnnotations(ctx, size, index, this.annotations);
      if (drag) paintDragPreview(ctx, size, drag.drag, drag.pointer);
    });
  }

  private updateCursors(): void {
    const cursor = this.tool === 'none' ? 'default' : 'crosshair';
    for (const layer of this.column.querySelectorAll<HTMLElement>('[data-page-layer]')) layer.style.cursor = cursor;
  }

  private attachInput({ index, elements: { layer } }: RenderedPage): void {
    layer.dataset.pageLayer = String(index);
    layer.style.cursor = this.tool === 'none' ? 'default' : 'crosshair';
    const at = (e: MouseEvent) => pointerFraction(layer.getBoundingClientRect(), e.clientX, e.clientY);
    layer.addEventListener('mousedown', (e) => this.onPress(index, at(e), e));
    layer.addEventListener('mousemove', (e) => this.onMove(index, at(e)));
    layer.addEventListener('mouseup', (e) => this.onRelease(index, at(e)));
  }

  private onPress(index: number, point: PagePoint, e: MouseEvent): void {
    const tool = this.tool;
    if (tool === 'none') return;
    e.preventDefault();
    if (tool === 'comment') {
      this.setTool('none');
      this.events.commentRequested({ page: index, x: e.clientX, y: e.clientY, nx: point.x, ny: point.y });
      return;
    }
    const previous = this.drag?.drag.page;
    this.drag = { drag: startDrag(tool, index, point), pointer: point };
    if (previous !== undefined && previous !== index) this.recompose(previous);
    this.recompose(index);
  }

  private onMove(index: number, point: PagePoint): void {
    if (!this.drag || this.drag.drag.page !== index) return;
    this.drag = { drag: moveDrag(this.drag.drag, index, point), pointer: point };
    this.recompose(index);
  }

  private onRelease(index: number, point: PagePoint): void {
    if (!this.drag || this.drag.drag.page !== index) return;
    const record = finishDrag(this.drag.drag, point);
    this.drag = undefined;
    if (record) this.append(record);
    else this.recompose(index);
    this.setTool('none');
  }
}
