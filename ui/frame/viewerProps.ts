import type { FindProvider } from './find';
import type { OpenedFile } from './fileIntake';
import type { PagedPrint } from './print/pagedPrint';

/**
 * What a viewer offers the frame. The frame asks it, never the viewer's internals: whether it holds
 * unsaved edits (the tab's dot, the close question), its own save (Ctrl+S, the top bar, 保存 in the
 * close question) and its find provider (the find bar).
 */
export interface ViewerHandle {
  /** True while the view holds edits that no save has taken. */
  readonly dirty: boolean;
  /**
   * Saves exactly as the view's own save button does; resolves true when the file was written.
   * Absent while the view cannot save (reading, failed, a kind without a writer).
   */
  readonly save?: () => Promise<boolean>;
  /** Answers the frame's find bar; absent while there is nothing to search. */
  readonly find?: FindProvider;
  /**
   * Builds a print-only tree of the whole document (its own @page rules inside) and resolves with
   * it; the frame prints it alone, then drops it. Built a part at a time, reporting `progress`,
   * and rejecting once `signal` aborts. Absent while the view cannot print (reading, failed).
   */
  readonly print?: (progress: (done: number, total: number) => void, signal: AbortSignal) => Promise<HTMLElement>;
  /**
   * The document as pages the desktop host prints one at a time (each page's paper, its picture on
   * request), so a long document never lives in the page whole. Used inside the host in place of
   * `print`; absent for kinds printed from a tree.
   */
  readonly pagedPrint?: PagedPrint;
}

/** What the frame hands every viewer. */
export interface ViewerProps {
  /** The tab's file. */
  file: OpenedFile;
  /**
   * False while another tab is shown. The view stays mounted and keeps its state (edits, position,
   * selection); while hidden it gives back what it can draw again (page rasters) and ignores keys.
   * Absent (a view shown on its own, as in tests) means shown.
   */
  active?: boolean;
  /** The view reports its handle here whenever any part of it changes (see useViewerHandle); absent when nobody asks. */
  onHandle?: (handle: ViewerHandle) => void;
}
