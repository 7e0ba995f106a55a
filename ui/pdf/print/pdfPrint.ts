import type { PageSize } from '../engine/types';
import { pageName, paperSize, printPixels, printStyle } from './printPages';

/** What printing needs of an open document. */
export interface PrintSource {
  readonly pages: readonly PageSize[];
  /** Page `page` drawn by the engine (annotations included) at the given pixel size, as an image file. */
  pageImage(page: number, width: number, height: number): Promise<Blob>;
}

const aborted = (signal: AbortSignal) => signal.reason ?? new DOMException('打印已取消', 'AbortError');

/**
 * The print view of a PDF: every page as an image the engine draws at print resolution, one page
 * per sheet at the page's own size. Pages are drawn one at a time in the engine's worker and kept
 * as image files (object URLs), so the page never blocks and at most one raster is in memory while
 * it is built; the URLs are given back once the tree leaves the document after printing (or at
 * once, when building stops). Rejects once `signal` aborts.
 */
export async function buildPdfPrint(
  source: PrintSource,
  progress: (done: number, total: number) => void,
  signal: AbortSignal,
  doc: Document = document,
): Promise<HTMLElement> {
  const { pages } = source;
  const tree = doc.createElement('div');
  tree.dataset.printView = 'pdf';
  if (pages[0]) tree.dataset.printPage = paperSize(pages[0]);
  const style = doc.createElement('style');
  style.textContent = printStyle(pages);
  tree.appendChild(style);
  const urls: string[] = [];
  const release = () => urls.splice(0).forEach((u) => URL.revokeObjectURL(u));
  try {
    progress(0, pages.length);
    for (let i = 0; i < pages.length; i++) {
      if (signal.aborted) throw aborted(signal);
      const size = pages[i];
      const { width, height } = printPixels(size);
      const url = URL.createObjectURL(await source.pageImage(i, width, height));
      urls.push(url);
      const sheet = doc.createElement('div');
      sheet.className = 'ql-pdf-sheet';
      sheet.style.width = `${size.width}pt`;
      sheet.style.height = `${size.height}pt`;
      sheet.style.setProperty('page', pageName(size));
      const img = doc.createElement('img');
      img.alt = '';
      img.src = url;
      sheet.appendChild(img);
      tree.appendChild(sheet);
      progress(i + 1, pages.length);
    }
    if (signal.aborted) throw aborted(signal);
  } catch (error) {
    release();
    throw error;
  }
  releaseWhenGone(tree, doc, release);
  return tree;
}

/** Runs `release` once `tree` has been put into the document and taken out again. */
function releaseWhenGone(tree: HTMLElement, doc: Document, release: () => void): void {
  let shown = false;
  const watch = new MutationObserver(() => {
    if (tree.isConnected) shown = true;
    else if (shown) {
      watch.disconnect();
      release();
    }
  });
  watch.observe(doc.body, { childList: true, subtree: true });
}
