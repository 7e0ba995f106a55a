/**
 * The page's side of its conversation with the desktop host, and the only code that touches it
 * (shell/CONTRACT.md, "Questions between the page and the host"). In a plain browser there is no
 * host: every question answers as if nothing were there to ask, and nothing arrives.
 *
 * Page → host: `window.webkit.messageHandlers.qlHost.postMessage({request, …})`, which resolves
 * with the host's answer. Host → page: the events `ql-download`, `ql-command` and `ql-fullscreen`
 * on `window`, the host awaiting `window.qlBeforeClose()` before the window closes, and, while it
 * prints a document page by page, `window.qlPrintPage(index, width, height)` for each page.
 */

export const HOST_HANDLER = 'qlHost';
export const DOWNLOAD_EVENT = 'ql-download';
export const COMMAND_EVENT = 'ql-command';
export const UNREPORTED_DOWNLOAD_MS = 120_000;

/** Menu commands the host passes on; the page runs them exactly as their keys. */
export type HostCommand = 'open' | 'save' | 'close-tab' | 'find' | 'next-tab' | 'previous-tab';
const COMMANDS: readonly HostCommand[] = ['open', 'save', 'close-tab', 'find', 'next-tab', 'previous-tab'];

/** What the host reports once a download has been written or has failed. */
export interface DownloadReport {
  /** The object URL the page clicked: tells the page's downloads apart. */
  readonly url: string;
  readonly ok: boolean;
  /** The name the file was written under (a counter added when the name was taken). */
  readonly name: string;
  /** Opaque id of the written file, for `revealDownload`; absent when it failed. */
  readonly download?: string;
}

/** A file the open dialog gave the page, with the host's opaque id for reopening it later. */
export interface ChosenFile {
  readonly name: string;
  readonly file: string;
}

interface MessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> };
    qlBeforeClose?: () => Promise<boolean>;
  }
}

function handler(): MessageHandler | undefined {
  return typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.[HOST_HANDLER];
}

/** True inside the desktop host. */
export function hostPresent(): boolean {
  return handler() !== undefined;
}

async function ask(message: Record<string, unknown>): Promise<unknown> {
  const host = handler();
  if (!host) return undefined;
  try {
    return await host.postMessage(message);
  } catch {
    return undefined;
  }
}

/** Asks the host to show a written download in the desktop's file manager. */
export async function revealDownload(download: string): Promise<boolean> {
  return (await ask({ request: 'reveal', download })) === true;
}

/**
 * Asks the host to open the file it keeps under `file` again. 'opened': the file comes through the
 * usual hand-over; 'missing': it was moved or deleted; 'unknown': the host has no such entry (or
 * there is no host).
 */
export async function reopenFile(file: string): Promise<'opened' | 'missing' | 'unknown'> {
  const answer = await ask({ request: 'reopen', file });
  return answer === 'opened' || answer === 'missing' ? answer : 'unknown';
}

/** Tells the host that the page holds no more entry for `file`; it forgets the file's location. */
export function forgetFile(file: string): void {
  void ask({ request: 'forget', file });
}

/** Ids for the files of the open dialog's last answer, in the order the dialog gave them. */
export async function chosenFiles(): Promise<ChosenFile[]> {
  const answer = await ask({ request: 'chosen-files' });
  if (!Array.isArray(answer)) return [];
  return answer.filter(
    (c): c is ChosenFile => typeof c === 'object' && c !== null && typeof c.name === 'string' && typeof c.file === 'string',
  );
}

/** The host's report as the page reads it (the host sends `ok` as 1 or 0), or undefined. */
function downloadReportOf(value: unknown): DownloadReport | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const r = value as Record<string, unknown>;
  if (typeof r.url !== 'string' || typeof r.name !== 'string') return undefined;
  if (r.download !== undefined && typeof r.download !== 'string') return undefined;
  const ok = r.ok === true || r.ok === 1;
  return { url: r.url, ok, name: r.name, ...(ok && typeof r.download === 'string' ? { download: r.download } : {}) };
}

/**
 * Resolves with the host's report on the download of `url` (listen before clicking), or undefined
 * at once in a plain browser.
 */
export function downloadReport(url: string): Promise<DownloadReport | undefined> {
  if (!hostPresent()) return Promise.resolve(undefined);
  return new Promise((resolve) => {
    const done = (report: DownloadReport | undefined) => {
      window.removeEventListener(DOWNLOAD_EVENT, listen);
      clearTimeout(unanswered);
      resolve(report);
    };
    const listen = (event: Event) => {
      const report = downloadReportOf((event as CustomEvent).detail);
      if (report?.url === url) done(report);
    };
    // The host reports every download it starts; one it never started must not hold a save for ever.
    const unanswered = setTimeout(() => done(undefined), UNREPORTED_DOWNLOAD_MS);
    window.addEventListener(DOWNLOAD_EVENT, listen);
  });
}

/** Runs `run` for each menu command the host passes on; returns the function that stops it. */
export function onHostCommand(run: (command: HostCommand) => void): () => void {
  const listen = (event: Event) => {
    const command = (event as CustomEvent).detail;
    if (COMMANDS.includes(command)) run(command);
  };
  window.addEventListener(COMMAND_EVENT, listen);
  return () => window.removeEventListener(COMMAND_EVENT, listen);
}

/**
 * The host awaits `ask()` before it closes the window: true lets it close, false keeps it open.
 * Returns the function that withdraws it (the window then closes without asking).
 */
export function answerBeforeClose(ask: () => Promise<boolean>): () => void {
  window.qlBeforeClose = ask;
  return () => {
    if (window.qlBeforeClose === ask) delete window.qlBeforeClose;
  };
}

/**
 * Asks the host to open a link from a document in the desktop's browser. The host opens only
 * http, https and mailto addresses; false when it refused or there is no host.
 */
export async function openExternalLink(url: string): Promise<boolean> {
  return (await ask({ request: 'open-external', url })) === true;
}

/**
 * Asks the host to make its window cover the screen (a slide show) or to leave that state.
 * False when there is no host or it declined; the page then stays within the window.
 */
export async function setWindowFullscreen(on: boolean): Promise<boolean> {
  return (await ask({ request: 'fullscreen', on })) === true;
}

export const FULLSCREEN_EVENT = 'ql-fullscreen';

/**
 * Runs `run` whenever the host's window enters (true) or leaves (false) full screen, whoever
 * caused it: the page's own request, F11 or the desktop. Returns the function that stops it.
 */
export function onWindowFullscreen(run: (on: boolean) => void): () => void {
  const listen = (event: Event) => {
    const on = (event as CustomEvent).detail;
    if (typeof on === 'boolean') run(on);
  };
  window.addEventListener(FULLSCREEN_EVENT, listen);
  return () => window.removeEventListener(FULLSCREEN_EVENT, listen);
}

/**
 * Tells the host the paper of the print that follows (WebKit does not apply CSS page sizes): the
 * first page's width and height in millimetres; orientation follows from them. The host prints
 * on the whole sheet, with no margin of its own. False when there is no host or it refused.
 */
export async function setPrintPage(widthMm: number, heightMm: number): Promise<boolean> {
  return (await ask({ request: 'page-setup', width_mm: widthMm, height_mm: heightMm })) === true;
}

/** How a print the host ran page by page ended; 'busy' while another is running, 'refused' for pages it cannot print. */
export type HostPrintOutcome = 'printed' | 'cancelled' | 'failed' | 'busy' | 'refused';

/** A document the host prints page by page, asking the page for each page's picture in turn. */
export interface HostPrintJob {
  /** The document's name: the print job's title and the exported file's name. */
  readonly title: string;
  /** Preselect print-to-file as PDF (导出为 PDF…). */
  readonly toFile: boolean;
  /** Each page's paper in millimetres, in order. */
  readonly pages: readonly { readonly widthMm: number; readonly heightMm: number }[];
  /**
   * Page `index` as a PNG file of exactly width × height pixels, base64-encoded; 'cancelled' once
   * the user stopped the print. The host asks one page at a time.
   */
  readonly drawPage: (index: number, width: number, height: number) => Promise<string>;
}

declare global {
  interface Window {
    qlPrintPage?: HostPrintJob['drawPage'];
  }
}

const HOST_PRINT_OUTCOMES: readonly HostPrintOutcome[] = ['printed', 'cancelled', 'failed', 'busy', 'refused'];

/**
 * Asks the host to print a document page by page through the desktop's print dialog; resolves once
 * the print is over (a cancelled dialog resolves 'cancelled'). Undefined when there is no host.
 * Failures of a page are told by the host itself, in an alert.
 */
export async function printPagesInHost(job: HostPrintJob): Promise<HostPrintOutcome | undefined> {
  if (!hostPresent()) return undefined;
  const drawPage = job.drawPage;
  window.qlPrintPage = drawPage;
  try {
    const pages = job.pages.map((p) => ({ width_mm: p.widthMm, height_mm: p.heightMm }));
    const answer = await ask({ request: 'print-pages', title: job.title, to_file: job.toFile, pages });
    return HOST_PRINT_OUTCOMES.includes(answer as HostPrintOutcome) ? (answer as HostPrintOutcome) : 'failed';
  } finally {
    if (window.qlPrintPage === drawPage) delete window.qlPrintPage;
  }
}

/** Stops the host's page-by-page print (the page in flight is finished first); false when none runs. */
export async function cancelHostPrint(): Promise<boolean> {
  return (await ask({ request: 'print-cancel' })) === true;
}
