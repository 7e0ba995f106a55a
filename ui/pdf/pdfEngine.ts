import { getDocument, type PDFDocumentLoadingTask, type PDFPageProxy, type PageViewport } from 'pdfjs-dist';
import { InlineBinaryDataFactory } from './engineData';
import { pageScale } from './pageScale';

// Larger embedded images are left out instead of being decoded whole (a crafted size could ask for gigabytes).
const MAX_IMAGE_PIXELS = 2 ** 26;

/** Starts loading a copy of the bytes: the engine moves what it is given into its worker. */
export function loadPdf(buffer: ArrayBuffer): PDFDocumentLoadingTask {
  return getDocument({
    data: new Uint8Array(buffer.slice(0)),
    // Character maps, codecs and symbol fonts come from the script itself, not from the network.
    useWorkerFetch: false,
    BinaryDataFactory: InlineBinaryDataFactory,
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
