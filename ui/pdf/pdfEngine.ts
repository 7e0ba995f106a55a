import { GlobalWorkerOptions, PDFWorker, getDocument, type PDFDocumentLoadingTask, type PDFPageProxy, type PageViewport } from 'pdfjs-dist';
import workerUrl from './engineWorker?worker&url';
import { ENGINE_DATA_URL } from './engineDataUrl';
import { pageScale } from './pageScale';

// The worker sits beside the interface script in assets/; resolve its name against our own address.
GlobalWorkerOptions.workerSrc = new URL(workerUrl.slice(workerUrl.lastIndexOf('/') + 1), import.meta.url).href;

// Larger embedded images are left out instead of being decoded whole (a crafted size could ask for gigabytes).
const MAX_IMAGE_PIXELS = 2 ** 26;

let sessionWorker: PDFWorker | undefined;

/**
 * The engine's one worker for the whole session, started by the first call. Documents share it
 * and closing one leaves it running, so only the first start pays for loading the engine.
 */
export function engineWorker(): PDFWorker {
  if (!sessionWorker || sessionWorker.destroyed) sessionWorker = new PDFWorker();
  return sessionWorker;
}

/** Starts loading a copy of the bytes: the engine moves what it is given into its worker. */
export function loadPdf(buffer: ArrayBuffer): PDFDocumentLoadingTask {
  return getDocument({
    data: new Uint8Array(buffer.slice(0)),
    worker: engineWorker(),
    // Character maps, codecs and symbol fonts come from the worker's own script, not from the network.
    useWorkerFetch: true,
    cMapUrl: `${ENGINE_DATA_URL}cmaps/`,
    standardFontDataUrl: `${ENGINE_DATA_URL}standard_fonts/`,
    wasmUrl: `${ENGINE_DATA_URL}wasm/`,
    maxImageSize: MAX_IMAGE_PIXELS,
  });
}

export function pageViewport(page: PDFPageProxy): PageViewport {
  const [width, height] = [page.view[2] - page.view[0], page.view[3] - page.view[1]];
  return page.getViewport({ scale: pageScale(width, height) });
}

/** Paints the page into a canvas sized to the viewport (whole pixels) and frees the engine's per-page data afterwards. */
export async function renderPage(page: PDFPageProxy, canvas: HTMLCanvasElement, viewport: PageViewport): Promise<void> {
  canvas.width = Math.floor(viewport.width);
  canvas.height = Math.floor(viewport.height);
  try {
    await page.render({ canvas, viewport }).promise;
  } finally {
    page.cleanup();
  }
}
