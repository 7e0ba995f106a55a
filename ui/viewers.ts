import type { ComponentType } from 'react';
import type { ViewerProps } from './frame/viewerProps';
import { viewerOnFirstUse } from './frame/viewerOnFirstUse';

const WordView = viewerOnFirstUse<ViewerProps>(() => import('./word/WordView').then((m) => m.WordView));
const PdfView = viewerOnFirstUse<ViewerProps>(() => import('./pdf/PdfView').then((m) => m.PdfView));
const SheetView = viewerOnFirstUse<ViewerProps>(() => import('./sheet/SheetView').then((m) => m.SheetView));
const SlideView = viewerOnFirstUse<ViewerProps>(() => import('./slides/SlideView').then((m) => m.SlideView));

/** Viewer per lower-case extension; an extension without an entry shows the unsupported-format line. */
export const VIEWERS: Readonly<Record<string, ComponentType<ViewerProps>>> = {
  doc: WordView, docx: WordView,
  pdf: PdfView,
  xlsx: SheetView, xls: SheetView,
  ppt: SlideView, pptx: SlideView,
};
