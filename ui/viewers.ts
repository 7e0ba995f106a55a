import type { ComponentType } from 'react';
import type { ViewerProps } from './frame/viewerProps';
import { viewerOnFirstUse } from './frame/viewerOnFirstUse';
import { viewerModules } from './frame/viewerScript';

// Viewers live in the viewers' script (viewerModules.ts), never in the frame: import them here
// only through viewerModules().
const WordView = viewerOnFirstUse<ViewerProps>(() => viewerModules().then((m) => m.loadWordView()));
const PdfView = viewerOnFirstUse<ViewerProps>(() => viewerModules().then((m) => m.loadPdfView()));
const SheetView = viewerOnFirstUse<ViewerProps>(() => viewerModules().then((m) => m.loadSheetView()));
const SlideView = viewerOnFirstUse<ViewerProps>(() => viewerModules().then((m) => m.loadSlideView()));

/** Viewer per lower-case extension; an extension without an entry shows the unsupported-format line. */
export const VIEWERS: Readonly<Record<string, ComponentType<ViewerProps>>> = {
  doc: WordView, docx: WordView,
  pdf: PdfView,
  xlsx: SheetView, xls: SheetView,
  ppt: SlideView, pptx: SlideView,
};

/**
 * Loads the viewers' script and starts the PDF engine and its worker, once. Called as the open
 * dialog opens: they start while the user chooses, so the first document of a kind does not wait
 * for them, and a window with no document open holds only the frame.
 */
export function prepareViewers(): void {
  void viewerModules()
    .then((m) => m.startPdfEngine())
    .catch(() => undefined); // a viewer that cannot load shows its failure when it is opened
}
