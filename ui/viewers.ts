import type { ComponentType } from 'react';
import type { ViewerProps } from './frame/viewerProps';
import { viewerOnFirstUse } from './frame/viewerOnFirstUse';
import { viewerModules } from './frame/viewerScript';
import { whenIdleAfterFirstPaint } from './frame/whenIdle';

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
 * Once the page is idle after its first paint, loads the viewers' script and starts what the
 * first document of a kind would otherwise wait for: the PDF engine and its worker.
 */
export function prepareViewersWhenIdle(): void {
  whenIdleAfterFirstPaint(() => void viewerModules().then((m) => m.startPdfEngine()).catch(() => undefined));
}
