// The view's side of the PDF engine: one worker for the whole session (started as the open dialog
// opens, so the first PDF does not wait for the module), and one EngineDocument per open file.
import type { FindRequest, Reply, Request, Requests } from './engine/protocol';
import type { AnnotationInfo, FindHit, NewAnnotation, OpenFailure, OutlineItem, PageLink, PageSize, PageText, RasterPart } from './engine/types';
import EngineWorker from './engine/worker?worker';

/** A request the engine refused; `reason` says why an open failed. */
export class EngineError extends Error {
  constructor(
    message: string,
    readonly reason?: OpenFailure,
  ) {
    super(message);
  }
}

interface Pending {
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

class EngineConnection {
  private readonly worker: Worker;
  private readonly pending = new Map<number, Pending>();
  private readonly searches = new Map<number, (hits: FindHit[], searched: number, done: boolean) => void>();
  private next = 1;

  constructor() {
    this.worker = new EngineWorker({ name: 'pdf-engine' });
    this.worker.onmessage = (e: MessageEvent<Reply>) => {
      const msg = e.data;
      if ('find' in msg) {
        this.searches.get(msg.find)?.(msg.hits, msg.searched, msg.done);
        if (msg.done) this.searches.delete(msg.find);
        return;
      }
      const p = this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      if (msg.ok) p.resolve(msg.value);
      else p.reject(new EngineError(msg.message, msg.reason));
    };
    this.worker.onerror = (e) => {
      for (const p of this.pending.values()) p.reject(new EngineError(e.message || 'PDF engine stopped'));
      this.pending.clear();
    };
  }

  call<K extends keyof Requests>(op: K, args: Requests[K]['args'], transfer: Transferable[] = []): Promise<Requests[K]['result']> {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
      this.worker.postMessage({ id, op, args } as Request, transfer);
    });
  }

  find(doc: number, query: string, report: (hits: FindHit[], searched: number, done: boolean) => void): () => void {
    const find = this.next++;
    this.searches.set(find, report);
    this.worker.postMessage({ find, doc, query, from: 0 } satisfies FindRequest);
    return () => {
      this.searches.delete(find);
      this.worker.postMessage({ stopFind: find } satisfies FindRequest);
    };
  }
}

let connection: EngineConnection | undefined;

/** Starts the engine's worker (once); documents opened later share it. */
export function engineWorker(): EngineConnection {
  connection ??= new EngineConnection();
  return connection;
}

/** One PDF open in the engine. */
export class EngineDocument {
  private closed = false;

  private constructor(
    private readonly engine: EngineConnection,
    private readonly id: number,
    readonly pages: readonly PageSize[],
    readonly encrypted: boolean,
    readonly password: string,
    /** Page 1 as drawn with the open, when asked for; whoever shows it takes it. */
    public firstPage: ImageBitmap | undefined,
  ) {}

  /**
   * Opens a copy of the bytes (the caller's buffer stays whole); rejects with an EngineError.
   * With `firstPage`, page 1 comes drawn at the default zoom for a view that wide.
   */
  static async open(bytes: ArrayBuffer, password = '', firstPage?: { areaWidth: number; dpr: number }): Promise<EngineDocument> {
    const engine = engineWorker();
    const copy = bytes.slice(0);
    const opened = await engine.call('open', { bytes: copy, password, firstPage }, [copy]);
    return new EngineDocument(engine, opened.doc, opened.pages, opened.encrypted, password, opened.firstPage);
  }

  get pageCount(): number {
    return this.pages.length;
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    this.firstPage?.close();
    this.firstPage = undefined;
    void this.engine.call('close', { doc: this.id }).catch(() => undefined);
  }

  render(page: number, width: number, height: number, part?: RasterPart): Promise<ImageBitmap> {
    return this.engine.call('render', { doc: this.id, page, width, height, part });
  }

  /** The page drawn at the given pixel size as a PNG file (printing). */
  pageImage(page: number, width: number, height: number): Promise<Blob> {
    return this.engine.call('pageImage', { doc: this.id, page, width, height });
  }

  text(page: number): Promise<PageText> {
    return this.engine.call('text', { doc: this.id, page });
  }

  links(page: number): Promise<PageLink[]> {
    return this.engine.call('links', { doc: this.id, page });
  }

  outline(): Promise<OutlineItem[]> {
    return this.engine.call('outline', { doc: this.id });
  }

  annotations(page: number): Promise<AnnotationInfo[]> {
    return this.engine.call('annotations', { doc: this.id, page });
  }

  create(draft: NewAnnotation): Promise<AnnotationInfo> {
    return this.engine.call('create', { doc: this.id, draft });
  }

  setContents(id: string, page: number, contents: string): Promise<null> {
    return this.engine.call('setContents', { doc: this.id, id, page, contents });
  }

  remove(id: string, page: number): Promise<null> {
    return this.engine.call('remove', { doc: this.id, id, page });
  }

  save(): Promise<Uint8Array> {
    return this.engine.call('save', { doc: this.id });
  }

  /** Reads saved bytes back with the engine: the page count, and the annotations of `pages`. */
  check(bytes: Uint8Array, pages: number[]): Promise<{ pages: number; annotations: number }> {
    const copy = bytes.slice().buffer;
    return this.engine.call('check', { bytes: copy, password: this.password, pages }, [copy]);
  }

  find(query: string, report: (hits: FindHit[], searched: number, done: boolean) => void): () => void {
    return this.engine.find(this.id, query, report);
  }
}
