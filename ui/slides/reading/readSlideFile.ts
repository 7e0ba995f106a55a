// Reads a presentation by its content: compound-file bytes are a legacy presentation read as
// text, anything else is opened as a package. A failure comes back as its reason, with no slides.
import JSZip from 'jszip';
import type { PptContent } from '../../frame/engineReaders';
import { isCompoundFile } from '../../frame/fileIntake';
import { assertUnpackedSizeWithinLimit } from '../../frame/packageSize';
import { legacySlidesFromPpt } from '../legacy/legacySlidesFromPpt';
import type { Slide } from '../model';

/** A ZIP package without the presentation part is some other kind of file. */
export const NOT_A_PRESENTATION = '文件中没有演示文稿内容（缺少 ppt/presentation.xml）';

export interface SlideReaders {
  /** The PowerPoint 97-2003 reader; may wait for its engine to start. */
  readLegacy(bytes: ArrayBuffer): Promise<PptContent>;
  readPackage(zip: JSZip, onFirst?: (slide: Slide) => void): Promise<{ slidePaths: string[]; slides: Slide[] }>;
}

export interface SlideFileContent {
  slides: Slide[];
  /** The part each slide was read from, in the order of `slides`; empty unless read from a package. */
  slidePaths: string[];
  legacy: boolean;
  /** A damaged legacy file whose slides were recovered by scanning it. */
  recovered?: boolean;
  /** Why the file could not be read; null when it was. A failed reading has no slides. */
  error: unknown;
}

/**
 * Reads the slides. `onArchive` receives the package as soon as it opens, before its slides are
 * read, so that a save pressed meanwhile writes it unchanged.
 */
export async function readSlideFile(
  buffer: ArrayBuffer,
  readers: SlideReaders,
  onArchive: (zip: JSZip) => void,
  onFirst?: (slide: Slide) => void,
): Promise<SlideFileContent> {
  try {
    if (isCompoundFile(buffer)) {
      // The engine lays each slide out from its drawing; each slide's notes go to the notes pane.
      const read = legacySlidesFromPpt(await readers.readLegacy(buffer.slice(0)));
      const slides = read.slides.map((slide, i) => (read.notes[i] ? { ...slide, notes: read.notes[i]!.split('\n') } : slide));
      return { slides, slidePaths: [], legacy: true, recovered: read.recovered, error: null };
    }
    assertUnpackedSizeWithinLimit(buffer);
    const zip = await JSZip.loadAsync(new Uint8Array(buffer.slice(0)));
    if (!zip.file('ppt/presentation.xml')) throw new Error(NOT_A_PRESENTATION);
    onArchive(zip);
    const { slides, slidePaths } = await readers.readPackage(zip, onFirst);
    return { slides, slidePaths, legacy: false, error: null };
  } catch (error) {
    return { slides: [], slidePaths: [], legacy: false, error };
  }
}
