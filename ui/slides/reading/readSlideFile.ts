// Reads a presentation by its content: compound-file bytes are a legacy presentation read as
// text, anything else is opened as a package. Every failure becomes one slide saying why.
import JSZip from 'jszip';
import type { PptContent } from '../frame/engineReaders';
import { isCompoundFile } from '../frame/fileIntake';
import { assertUnpackedSizeWithinLimit } from '../frame/packageSize';
import { legacySlides } from './legacySlides';
import type { Slide } from './model';

export const FAILURE_PREFIX = '解析失败：';

export interface SlideReaders {
  /** The PowerPoint 97-2003 reader; may wait for its engine to start. */
  readLegacy(bytes: ArrayBuffer): Promise<PptContent>;
  readPackage(zip: JSZip): Promise<{ slidePaths: string[]; slides: Slide[] }>;
}

export interface SlideFileContent {
  slides: Slide[];
  /** The part each slide was read from, in the order of `slides`; empty unless read from a package. */
  slidePaths: string[];
  legacy: boolean;
}

/** A blank white 16:9 slide whose only text is the failure message, read from no part. */
export function failureSlide(message: string): Slide {
  return { W: 12192000, H: 6858000, bgColor: '#fff', bgImg: '', shapes: [], runs: [FAILURE_PREFIX + message], runSources: [-1] };
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Reads the slides. `onArchive` receives the package as soon as it opens, before its slides are
 * read, so that a save pressed meanwhile writes it unchanged.
 */
export async function readSlideFile(
  buffer: ArrayBuffer,
  readers: SlideReaders,
  onArchive: (zip: JSZip) => void,
): Promise<SlideFileContent> {
  try {
    if (isCompoundFile(buffer)) {
      return { slides: legacySlides(await readers.readLegacy(buffer.slice(0))), slidePaths: [], legacy: true };
    }
    assertUnpackedSizeWithinLimit(buffer);
    const zip = await JSZip.loadAsync(new Uint8Array(buffer.slice(0)));
    onArchive(zip);
    const { slides, slidePaths } = await readers.readPackage(zip);
    return { slides, slidePaths, legacy: false };
  } catch (error) {
    return { slides: [failureSlide(messageOf(error))], slidePaths: [], legacy: false };
  }
}
