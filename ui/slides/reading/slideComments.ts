import type JSZip from 'jszip';
import { readPartXml } from './packageParts';
import { readRelationships } from './relationships';

/** Comment positions are in 1/576 inch. */
const EMU_PER_COMMENT_UNIT = 914400 / 576;

export interface ReadComment {
  /** Index of the slide. */
  page: number;
  /** Where it sits, as fractions of the slide's width and height. */
  x: number;
  y: number;
  text: string;
}

/**
 * The comments the package holds for each slide (slide `page` is `slidePaths[page]`, sized
 * `sizes[page]` in EMU). A slide whose comment part is missing or damaged has none.
 */
export async function readSlideComments(zip: JSZip, slidePaths: readonly string[], sizes: ReadonlyArray<{ W: number; H: number }>): Promise<ReadComment[]> {
  const out: ReadComment[] = [];
  for (let page = 0; page < slidePaths.length; page++) {
    try {
      const path = (await readRelationships(zip, slidePaths[page])).byType.get('comments');
      const doc = path ? await readPartXml(zip, path) : null;
      if (!doc) continue;
      const { W, H } = sizes[page] ?? { W: 0, H: 0 };
      for (const cm of doc.getElementsByTagNameNS('*', 'cm')) {
        const pos = cm.getElementsByTagNameNS('*', 'pos')[0];
        const text = cm.getElementsByTagNameNS('*', 'text')[0]?.textContent ?? '';
        const fraction = (value: string | null | undefined, size: number) =>
          size > 0 ? Math.min(1, Math.max(0, (Number(value) * EMU_PER_COMMENT_UNIT) / size || 0)) : 0;
        out.push({ page, x: fraction(pos?.getAttribute('x'), W), y: fraction(pos?.getAttribute('y'), H), text });
      }
    } catch {
      // A damaged comment part hides its comments, never the slides.
    }
  }
  return out;
}
