import { cancelHostPrint, printPagesInHost, type HostPrintOutcome } from '../host';
import { showNotice } from '../notices';
import type { PrintPage } from './printPage';

/**
 * A document printed page by page: the host draws each sheet from one picture the viewer makes on
 * request, so only one page's picture is held at a time, however long the document (a PDF).
 */
export interface PagedPrint {
  /** Each page's paper in millimetres, in order. */
  readonly pages: readonly PrintPage[];
  /** Page `index` drawn at exactly width × height pixels, annotations included, as a PNG file. */
  readonly pageImage: (index: number, width: number, height: number) => Promise<Blob>;
}

export const PRINT_BUSY = '已有打印正在进行';
export const PRINT_REFUSED = '无法打印：文档的页面尺寸无法用于打印';

/** Largest picture the page makes for the host, whatever it asks (the host asks far less). */
const MOST_PIXELS = 8192 * 8192;

export interface PagedPrintRun {
  readonly title: string;
  readonly toFile: boolean;
  /** Page `done` of `total` is on its way to the printer. */
  readonly onPage: (done: number, total: number) => void;
  /** Aborting stops the print after the page in flight; nothing more is printed. */
  readonly signal: AbortSignal;
}

/**
 * Prints `document` through the host's print dialog, answering its requests for pages one at a
 * time. Resolves with how it ended; undefined when there is no host (print otherwise then).
 */
export async function printPagedInHost(document: PagedPrint, run: PagedPrintRun): Promise<HostPrintOutcome | undefined> {
  const { pages, pageImage } = document;
  const { signal, onPage } = run;
  const picture = async (index: number, width: number, height: number) => base64Of(await pageImage(index, width, height));
  // The next page, drawn while the host writes this one (the host asks for pages in order, and at
  // the same size when the paper is the same): one page ahead at most.
  let ahead: { index: number; width: number; height: number; text: Promise<string> } | undefined;
  const drawPage = async (index: number, width: number, height: number): Promise<string> => {
    if (signal.aborted) return 'cancelled';
    const fits = (v: number) => Number.isInteger(v) && v > 0;
    if (!Number.isInteger(index) || index < 0 || index >= pages.length || !fits(width) || !fits(height) || width * height > MOST_PIXELS) {
      throw new RangeError(`no page ${index} at ${width} × ${height}`);
    }
    onPage(index, pages.length);
    const drawn = ahead?.index === index && ahead.width === width && ahead.height === height ? ahead.text : picture(index, width, height);
    ahead = undefined;
    const text = await drawn;
    if (signal.aborted) return 'cancelled';
    const next = pages[index + 1];
    if (next && next.widthMm === pages[index].widthMm && next.heightMm === pages[index].heightMm) {
      ahead = { index: index + 1, width, height, text: picture(index + 1, width, height) };
      ahead.text.catch(() => undefined);  // told when the host asks for it
    }
    onPage(index + 1, pages.length);
    return text;
  };
  const stop = () => void cancelHostPrint();
  signal.addEventListener('abort', stop);
  try {
    const outcome = await printPagesInHost({ title: run.title, toFile: run.toFile, pages, drawPage });
    if (outcome === 'busy') showNotice(PRINT_BUSY);
    if (outcome === 'refused') showNotice(PRINT_REFUSED, { tone: 'error' });
    return outcome;
  } finally {
    signal.removeEventListener('abort', stop);
    ahead = undefined;
  }
}

/** The file's bytes in base64, encoded off the page's thread (a page's PNG is megabytes). */
function base64Of(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('the page picture could not be read'));
    reader.readAsDataURL(blob);
  });
}
