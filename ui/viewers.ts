import { lazy, type ComponentType } from 'react';
import type { OpenedFile } from './frame/fileIntake';

export interface ViewerProps {
  file: OpenedFile;
}

// Each viewer's module (and its heavy document libraries) is evaluated the first time a tab of
// its kind is shown, so start-up only pays for the frame.
const WordView = lazy(() => import('./word/WordView').then((m) => ({ default: m.WordView })));
const PdfView = lazy(() => import('./pdf/PdfView').then((m) => ({ default: m.PdfView })));
const SheetView = lazy(() => import('./sheet/SheetView').then((m) => ({ default: m.SheetView })));

/** Viewer per lower-case extension; an extension without an entry shows the unsupported-format line. */
export const VIEWERS: Readonly<Record<string, ComponentType<ViewerProps>>> = {
  doc: WordView, docx: WordView,
  pdf: PdfView,
  xlsx: SheetView, xls: SheetView,
};
