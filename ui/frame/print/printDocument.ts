import { failureText } from '../failureText';
import { showNotice } from '../notices';
import type { ViewerHandle } from '../viewerProps';
import { hostPresent, setPrintPage } from '../host';
import { printPagedInHost } from './pagedPrint';
import { printPageOf } from './printPage';
import { mountPrintTree, printTreeReady } from './printRoot';

export const NOTHING_TO_PRINT = '没有打开的文档可打印';
export const PRINT_UNSUPPORTED = '此文档暂不支持打印';

/** The active tab as printing sees it. */
export interface PrintTarget {
  /** The file's name: the printed document's title (the dialog's job and the exported file's name). */
  readonly name: string;
  readonly handle: ViewerHandle | undefined;
}

export type PrintOutcome = 'printed' | 'cancelled' | 'unsupported' | 'failed' | 'nothing';

export interface PrintRun {
  /** The viewer's progress while it builds the print view. */
  readonly onProgress: (done: number, total: number) => void;
  /** The print view is built and printing starts (the dialog opens). */
  readonly onPrinting?: () => void;
  /** Inside the host, a document printed page by page: page `done` of `total` is on its way. */
  readonly onPage?: (done: number, total: number) => void;
  /** Aborting stops the preparation (or, page by page, the print); nothing more is printed. */
  readonly signal: AbortSignal;
  /** 导出为 PDF…: the dialog preselects print-to-file. */
  readonly toFile?: boolean;
  readonly win?: Window;
}

/**
 * Prints the active document. Inside the host, a document that prints page by page goes to the
 * host, which asks for one page's picture at a time. Otherwise its viewer builds a print-only tree (reporting progress, stopping
 * when `signal` aborts), the tree goes into the print root, window.print() runs with only that
 * tree in the print media, and the tree is taken out after printing. A cancelled preparation
 * changes nothing; failures are told in plain Chinese.
 */
export async function printDocument(target: PrintTarget | undefined, run: PrintRun): Promise<PrintOutcome> {
  const { onProgress, signal, win = window } = run;
  if (!target) {
    showNotice(NOTHING_TO_PRINT);
    return 'nothing';
  }
  const paged = target.handle?.pagedPrint;
  if (paged && hostPresent()) {
    const outcome = await printPagedInHost(paged, {
      title: target.name,
      toFile: run.toFile ?? false,
      onPage: run.onPage ?? (() => undefined),
      signal,
    });
    return outcome === 'printed' ? 'printed' : outcome === 'cancelled' ? 'cancelled' : 'failed';
  }
  const print = target.handle?.print;
  if (!print) {
    showNotice(PRINT_UNSUPPORTED);
    return 'unsupported';
  }
  let tree: HTMLElement;
  try {
    tree = await print(onProgress, signal);
  } catch (error) {
    if (signal.aborted) return 'cancelled';
    showNotice(`无法准备打印：${failureText(error).text}`, { tone: 'error' });
    return 'failed';
  }
  if (signal.aborted) return 'cancelled';

  const doc = win.document;
  const unmount = mountPrintTree(tree, doc);
  const title = doc.title;
  try {
    await printTreeReady(tree, doc);
    if (signal.aborted) return 'cancelled';
    // The host takes the paper for this one print; a tree without a size prints on the dialog's.
    const page = printPageOf(tree);
    if (page) await setPrintPage(page.widthMm, page.heightMm);
    if (signal.aborted) return 'cancelled';
    run.onPrinting?.();
    doc.title = target.name;
    await printAndWait(win);
    return 'printed';
  } catch (error) {
    showNotice(`无法打印：${failureText(error).text}`, { tone: 'error' });
    return 'failed';
  } finally {
    doc.title = title;
    unmount();
  }
}

/**
 * window.print(), resolving once printing is over. Chromium sends beforeprint and afterprint before
 * print() returns. WebKit's print() returns when the dialog closes: after Print it has sent
 * beforeprint and sends afterprint once the pages are drawn; after Cancel it sends neither. So the
 * tree stays until print() has returned and either afterprint came or printing never began.
 */
function printAndWait(win: Window): Promise<void> {
  return new Promise((resolve, reject) => {
    let began = false;
    let ended = false;
    const onBefore = () => void (began = true);
    const onAfter = () => void (ended = true);
    const finish = () => {
      win.removeEventListener('beforeprint', onBefore);
      win.removeEventListener('afterprint', onAfter);
      clearTimeout(stuck);
      resolve();
    };
    win.addEventListener('beforeprint', onBefore);
    win.addEventListener('afterprint', onAfter);
    // An engine that begins and never ends must not keep the tree (and the next print) forever.
    const stuck = setTimeout(finish, PRINT_END_GRACE_MS);
    try {
      win.print();
    } catch (error) {
      finish();
      reject(error);
      return;
    }
    if (ended || !began) finish();
    else win.addEventListener('afterprint', finish, { once: true });
  });
}

const PRINT_END_GRACE_MS = 10 * 60_000;
