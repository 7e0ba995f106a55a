import { getDocument, type PDFDocumentLoadingTask, type PDFPageProxy, type PageViewport } from 'pdfjs-dist';
import { InlineBinaryDataFactory } from './engineData';

/** Canvas pixels per PDF unit (115.2 per inch), whatever the window or the display density. */
export const RENDER_SCALE = 1.6;

/** Starts loading a copy of the bytes: the engine moves what it is given into its worker. */
export function loadPdf(buffer: ArrayBuffer): PDFDocumentLoadingTask {
  return getDocument({
    data: new Uint8Array(buffer.slice(0)),
    // Character maps, codecs and symbol fonts come from the script itself, not from the network.
    useWorkerFetch: false,
    BinaryDataFactory: InlineBinaryDataFactory,
  });
}

export function pageViewport(page: PDFPageProxy): PageViewport {
  return page.getViewport({ scale: RENDER_SCALE });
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
