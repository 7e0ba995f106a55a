// The PDF engine's worker: PDFium compiled to WebAssembly, serving every PDF of the session. The
// module is fetched and compiled as the worker starts, so the first document does not wait for it.
import { init, type WrappedPdfiumModule } from '@embedpdf/pdfium';
import wasmUrl from '@embedpdf/pdfium/pdfium.wasm?url';
import { defaultZoom, PX_PER_UNIT, rasterSize } from '../layout/pageLayout';
import { installCjkSubstitute } from './cjkSubstitute';
import { singleFace } from './fontFace';
import { OpenError, PdfiumDocument } from './pdfiumDocument';
import type { FindRequest, Reply, Request, Requests } from './protocol';
import type { RasterPart } from './types';
import { warmUp } from './warmUp';

const self = globalThis as unknown as {
  postMessage(message: unknown, transfer?: Transferable[]): void;
  onmessage: ((e: MessageEvent<Request | FindRequest>) => void) | null;
};

// The desktop's CJK face, for files that name such a font without embedding it. The host serves it
// at a fixed address (a collection's face index in a header); without it those glyphs stay blank.
// Asked for only when a page first needs it, and then at once: the engine asks while it draws.
const CJK_FONT_PATH = '/engine-fonts/cjk';
const CJK_FACE_HEADER = 'X-Font-Face-Index';

function desktopCjkFace(): Uint8Array | undefined {
  try {
    const request = new XMLHttpRequest();
    request.open('GET', new URL(CJK_FONT_PATH, import.meta.url).href, false);
    request.responseType = 'arraybuffer';
    request.send();
    if (request.status !== 200) return undefined;
    const index = Number(request.getResponseHeader(CJK_FACE_HEADER) ?? 0);
    return singleFace(new Uint8Array(request.response as ArrayBuffer), Number.isInteger(index) ? index : 0);
  } catch {
    return undefined;
  }
}

/** The module compiled as it arrives (a server that names another type gets it compiled after). */
async function instantiate(imports: WebAssembly.Imports): Promise<WebAssembly.Instance> {
  const url = new URL(wasmUrl, import.meta.url);
  const fetched = async () => {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`PDFium module not served (${response.status})`);
    return response;
  };
  try {
    return (await WebAssembly.instantiateStreaming(fetched(), imports)).instance;
  } catch {
    return (await WebAssembly.instantiate(await (await fetched()).arrayBuffer(), imports)).instance;
  }
}

const engine: Promise<WrappedPdfiumModule> = (async () => {
  let failed: (error: unknown) => void = () => undefined;
  const failure = new Promise<never>((_, reject) => (failed = reject));
  const overrides = {
    instantiateWasm(imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance) => void) {
      instantiate(imports).then(receive, failed);
      return {};
    },
  };
  const P = await Promise.race([init(overrides as Parameters<typeof init>[0]), failure]);
  P.PDFiumExt_Init();
  installCjkSubstitute(P, desktopCjkFace);
  return P;
})();
engine.catch(() => undefined);
// Until the first request, the engine warms up its code (see warmUp.ts).
let requested = false;
void engine.then((P) => warmUp(P, () => requested)).catch(() => undefined);

const docs = new Map<number, PdfiumDocument>();
let nextDoc = 1;
const searches = new Set<number>();

function docOf(id: number): PdfiumDocument {
  const doc = docs.get(id);
  if (!doc) throw new Error('document closed');
  return doc;
}

type Handlers = { [K in keyof Requests]: (args: Requests[K]['args'], P: WrappedPdfiumModule) => Requests[K]['result'] | Promise<Requests[K]['result']> };

// One canvas serves every raster: a canvas per raster would keep its pixels until the worker's
// next garbage collection, which a fast scroll at high zoom outruns by hundreds of megabytes.
let drawing: OffscreenCanvas | undefined;

/** The page drawn as a bitmap the view's canvas takes over. */
function pageBitmap(doc: PdfiumDocument, page: number, width: number, height: number, part?: RasterPart): ImageBitmap | Promise<ImageBitmap> {
  // One copy only, from the engine's memory into the canvas, where one is available.
  if (typeof OffscreenCanvas !== 'undefined') {
    return doc.withRaster(page, width, height, (pixels) => {
      drawing ??= new OffscreenCanvas(width, height);
      drawing.width = width;
      drawing.height = height;
      drawing.getContext('2d')!.putImageData(new ImageData(pixels, width, height), 0, 0);
      return drawing.transferToImageBitmap();
    }, false, part);
  }
  return createImageBitmap(new ImageData(doc.render(page, width, height), width, height));
}

const handlers: Handlers = {
  open: async ({ bytes, password, firstPage }, P) => {
    const doc = PdfiumDocument.open(P, new Uint8Array(bytes), password);
    const id = nextDoc++;
    docs.set(id, doc);
    let first: ImageBitmap | undefined;
    if (firstPage && doc.pageCount > 0) {
      const size = doc.pages[0];
      const zoom = defaultZoom([size], firstPage.areaWidth);
      const [w, h] = rasterSize(size.width * PX_PER_UNIT * zoom, size.height * PX_PER_UNIT * zoom, firstPage.dpr);
      first = await Promise.resolve(pageBitmap(doc, 0, w, h)).catch(() => undefined);
    }
    return { doc: id, pages: [...doc.pages], encrypted: doc.encrypted, firstPage: first };
  },
  close: ({ doc }) => {
    docs.get(doc)?.close();
    docs.delete(doc);
    return null;
  },
  render: ({ doc, page, width, height, part }) => pageBitmap(docOf(doc), page, width, height, part),
  // A page as a PNG file (printing): encoded here, so the page only holds a reference to it.
  pageImage: async ({ doc, page, width, height }) => {
    const canvas = new OffscreenCanvas(width, height);
    docOf(doc).withRaster(page, width, height, (pixels) => canvas.getContext('2d')!.putImageData(new ImageData(pixels, width, height), 0, 0), true);
    return canvas.convertToBlob({ type: 'image/png' });
  },
  text: ({ doc, page }) => docOf(doc).text(page),
  links: ({ doc, page }) => docOf(doc).links(page),
  outline: ({ doc }) => docOf(doc).outline(),
  annotations: ({ doc, page }) => docOf(doc).annotations(page),
  create: ({ doc, draft }) => {
    const d = docOf(doc);
    const id = d.create(draft);
    const made = d.annotations(draft.page).find((a) => a.id === id);
    if (!made) throw new Error('the new annotation was not found on its page');
    return made;
  },
  setContents: ({ doc, id, page, contents }) => (docOf(doc).setContents(id, page, contents), null),
  remove: ({ doc, id, page }) => (docOf(doc).remove(id, page), null),
  save: ({ doc }) => docOf(doc).save(),
  // Reads a saved file as the view would: its pages, and the annotations of the pages asked for.
  check: ({ bytes, password, pages }, P) => {
    const doc = PdfiumDocument.open(P, new Uint8Array(bytes), password);
    try {
      let annotations = 0;
      for (const i of pages) if (i >= 0 && i < doc.pageCount) annotations += doc.annotations(i).length;
      return { pages: doc.pageCount, annotations };
    } finally {
      doc.close();
    }
  },
};

function transferables(value: unknown): Transferable[] {
  if (value instanceof ImageBitmap) return [value];
  if (value && typeof value === 'object' && 'firstPage' in value && value.firstPage instanceof ImageBitmap) return [value.firstPage];
  if (value instanceof Uint8Array) return [value.buffer as ArrayBuffer];
  if (value && typeof value === 'object' && 'boxes' in value && (value as { boxes: unknown }).boxes instanceof Float32Array) {
    const t = value as { boxes: Float32Array<ArrayBuffer>; generated: Uint8Array<ArrayBuffer> };
    return [t.boxes.buffer, t.generated.buffer];
  }
  return [];
}

/**
 * Searches page after page in slices of about 15 ms, so that a stop (or any other request) gets
 * in between; hits are posted as soon as the first are found, then at most every 100 ms, so
 * that the page redraws its marks a few times a second rather than once per page.
 */
async function search(req: { find: number; doc: number; query: string; from: number }): Promise<void> {
  searches.add(req.find);
  const doc = docs.get(req.doc);
  const total = doc?.pageCount ?? 0;
  let batch: Reply & { find: number } = { find: req.find, hits: [], searched: 0, done: false };
  let posted = false;
  let lastPost = performance.now();
  let sliceStart = performance.now();
  for (let n = 0; n < total; n++) {
    if (!searches.has(req.find) || !docs.has(req.doc)) return;
    try {
      batch.hits.push(...doc!.find(n, req.query));
    } catch {
      // A page the engine cannot read has no hits.
    }
    batch.searched = n + 1;
    const now = performance.now();
    const last = n === total - 1;
    if (last || (!posted && batch.hits.length > 0) || now - lastPost > 100) {
      batch.done = last;
      self.postMessage(batch);
      posted ||= batch.hits.length > 0;
      batch = { find: req.find, hits: [], searched: n + 1, done: false };
      lastPost = now;
    }
    if (now - sliceStart > 15) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      sliceStart = performance.now();
    }
  }
  if (total === 0) self.postMessage({ find: req.find, hits: [], searched: 0, done: true } satisfies Reply);
  searches.delete(req.find);
}

self.onmessage = async (e: MessageEvent<Request | FindRequest>) => {
  requested = true;
  const msg = e.data;
  if ('stopFind' in msg) {
    searches.delete(msg.stopFind);
    return;
  }
  if ('find' in msg) {
    void search(msg);
    return;
  }
  try {
    const P = await engine;
    const value = await (handlers[msg.op] as (args: unknown, P: WrappedPdfiumModule) => unknown)(msg.args, P);
    self.postMessage({ id: msg.id, ok: true, value } satisfies Reply, transferables(value));
  } catch (error) {
    const reason = error instanceof OpenError ? error.reason : undefined;
    self.postMessage({ id: msg.id, ok: false, message: error instanceof Error ? error.message : String(error), reason } satisfies Reply);
  }
};
