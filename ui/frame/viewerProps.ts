import type { OpenedFile } from './fileIntake';

/** What the frame hands every viewer: the tab's file. */
export interface ViewerProps {
  file: OpenedFile;
}
