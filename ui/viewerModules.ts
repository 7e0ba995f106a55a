// The viewers' script: everything the frame does not need for its first paint. The frame loads
// it when the open dialog opens or a viewer is first needed, and takes React from the frame (see frame/sharedModules.ts); each viewer's
// own modules are evaluated the first time that viewer is shown.
export const loadWordView = () => import('./word/WordView').then((m) => m.WordView);
export const loadPdfView = () => import('./pdf/PdfView').then((m) => m.PdfView);
export const loadSheetView = () => import('./sheet/SheetView').then((m) => m.SheetView);
export const loadSlideView = () => import('./slides/SlideView').then((m) => m.SlideView);

/** Evaluates the PDF engine and starts its worker, which then serves every PDF of the session. */
export const startPdfEngine = () => import('./pdf/pdfEngine').then((m) => void m.engineWorker());
