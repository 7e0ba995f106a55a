import type { ComponentType } from 'react';
import type { OpenedFile } from './frame/fileIntake';
import { WordView } from './word/WordView';
import { PdfView } from './pdf/PdfView';
import { SheetView } from './sheet/SheetView';

export interface ViewerProps {
  file: OpenedFile;
}

/** Viewer per lower-case extension; an extension without an entry shows the unsupported-format line. */
export const VIEWERS: Readonly<Record<string, ComponentType<ViewerProps>>> = {
  doc: WordView, docx: WordView,
  pdf: PdfView,
  xlsx: SheetView, xls: SheetView,
};
