import type JSZip from 'jszip';
import type { Slide } from '../model';
import { readPartXml } from './packageParts';
import { createContext } from './pptxContext';
import { readSlide } from './readSlide';
import { firstElement, numberAttr } from './xml';

const DEFAULT_WIDTH = 12192000;
const DEFAULT_HEIGHT = 6858000;
const SLIDE_PART = /^ppt\/slides\/slide(\d+)\.xml$/;

/** Slide parts by their number (slide2 before slide10); the presentation's own slide list is not consulted. */
export function listSlidePaths(zip: JSZip): string[] {
  const numbered: Array<[number, string]> = [];
  for (const name of Object.keys(zip.files)) {
    const match = SLIDE_PART.exec(name);
    if (match) numbered.push([Number(match[1]), name]);
  }
  return numbered.sort((a, b) => a[0] - b[0]).map(([, name]) => name);
}

/**
 * Reads every slide of an opened package, one after another; an archive error propagates.
 * `onFirst` receives the first slide as soon as it is read, so that it can be shown meanwhile.
 */
export async function readPresentation(zip: JSZip, onFirst?: (slide: Slide) => void): Promise<{ slidePaths: string[]; slides: Slide[] }> {
  const presentation = await readPartXml(zip, 'ppt/presentation.xml');
  const size = firstElement(presentation, 'sldSz');
  const ctx = createContext(zip, numberAttr(size, 'cx', DEFAULT_WIDTH), numberAttr(size, 'cy', DEFAULT_HEIGHT));
  ctx.presentation = presentation;
  const slidePaths = listSlidePaths(zip);
  const slides: Slide[] = [];
  for (const path of slidePaths) {
    ctx.slideNumber = slides.length + 1;
    slides.push(await readSlide(ctx, path));
    if (slides.length === 1) onFirst?.(slides[0]);
  }
  return { slidePaths, slides };
}
