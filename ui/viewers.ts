import type { ComponentType } from 'react';
import type { OpenedFile } from './frame/fileIntake';
import { viewerOnFirstUse } from './frame/viewerOnFirstUse';

export interface ViewerProps {
  file: OpenedFile;
}

const WordView = viewerOnFirstUse<ViewerProps>(() => import('./word/WordView').then((m) => m.WordView));
const PdfView = viewerOnFirstUse<ViewerProps>(() => import('./pdf/PdfView').then((m) => m.PdfView));
const SheetView = viewerOnFirstUse<ViewerProps>(() => import('./sheet/SheetView').then((m) => m.SheetView));

/** Viewer per lower-case extension; an extension without an entry shows the unsupported-format line. */
export const VIEWERS: Readonly<Record<string, ComponentType<ViewerProps>>> = {
  doc: WordView, docx: WordView,
  pdf: PdfView,
  xlsx: SheetView, xls: SheetView,
};
