/**
 * The one event that starts a print: the top bar's 打印 button and the host's 打印… / 导出为 PDF…
 * menu items send it; the print controller answers it. The host sets `toFile` for 导出为 PDF… and
 * itself preselects the dialog's file output; the page prints the same either way.
 */
export const PRINT_EVENT = 'ql-print';

export interface PrintRequest {
  readonly toFile: boolean;
}

/** Returns true when the page takes the request (the controller cancels the event when a print follows). */
export function requestPrint(toFile = false): boolean {
  return !window.dispatchEvent(new CustomEvent<PrintRequest>(PRINT_EVENT, { detail: { toFile }, cancelable: true }));
}

/** Ctrl+P (⌘P): print, as in every desktop reader. */
export function isPrintKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === 'p';
}
