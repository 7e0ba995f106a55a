import type JSZip from 'jszip';
import type { Slide } from '../model';
import { readPartXml } from './packageParts';
import { createContext } from './pptxContext';
import { readSlide } from './readSlide';
import { firstElement, numberAttr } from './xml';

const DEFAULT_WIDTH = 12192000;
const DEFAULT_HEIGHT = 6858000;
// Page sizes the format allows (1 to 56 inches); anything else is damage, and the default stands.
const MIN_PAGE = 914400;
const MAX_PAGE = 51206400;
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

/** The notes page size the presentation states, or null where it states none the format allows. */
export function notesPageSize(notesSz: Element | null): { W: number; H: number } | null {
  const W = numberAttr(notesSz, 'cx', 0);
  const H = numberAttr(notesSz, 'cy', 0);
  const fits = (v: number) => v >= MIN_PAGE && v <= MAX_PAGE;
  return fits(W) && fits(H) ? { W, H } : null;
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
  const notesPage = notesPageSize(firstElement(presentation, 'notesSz'));
  const slidePaths = listSlidePaths(zip);
  const slides: Slide[] = [];
  for (const path of slidePaths) {
    ctx.slideNumber = slides.length + 1;
    const slide = await readSlide(ctx, path);
    if (notesPage) slide.notesPage = notesPage;
    slides.push(slide);
    if (slides.length === 1) onFirst?.(slides[0]);
  }
  return { slidePaths, slides };
}
