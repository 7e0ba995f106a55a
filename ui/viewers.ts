import type { ComponentType } from 'react';
import type { OpenedFile } from './frame/fileIntake';
import { PdfView } from './pdf/PdfView';

export interface ViewerProps {
  file: OpenedFile;
}

/** Viewer per lower-case extension; an extension without an entry shows the unsupported-format line. */
export const VIEWERS: Readonly<Record<string, ComponentType<ViewerProps>>> = {
  pdf: PdfView,
};
