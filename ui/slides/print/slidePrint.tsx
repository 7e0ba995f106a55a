import { staticTree } from '../../frame/print/staticTree';
import type { Slide } from '../model';
import { SlideScene } from '../view/SlideScene';
import { EMU_PER_POINT } from '../layout/sceneGeometry';

/** The page of a slide deck in points: the deck's own slide size, so each slide fills one landscape page. */
export function slidePageSize(slides: readonly Pick<Slide, 'W' | 'H'>[]): { width: number; height: number } {
  const first = slides[0];
  return first ? { width: first.W / EMU_PER_POINT, height: first.H / EMU_PER_POINT } : { width: 720, height: 405 };
}

const MM_PER_POINT = 25.4 / 72;

/** Work per step before the page gets a turn, so a long deck never freezes it. */
const STEP_MS = 12;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The print view of a deck: one page per slide, drawn by the same vector scene as the screen,
 * at the deck's slide size with no margin. Built a few slides at a time; rejects once `signal` aborts.
 */
export async function buildSlidePrint(
  slides: readonly Slide[],
  progress: (done: number, total: number) => void,
  signal: AbortSignal,
  doc: Document = document,
): Promise<HTMLElement> {
  const { width, height } = slidePageSize(slides);
  const tree = doc.createElement('div');
  tree.dataset.printView = 'slides';
  tree.dataset.printPage = `${(width * MM_PER_POINT).toFixed(2)}mm ${(height * MM_PER_POINT).toFixed(2)}mm`;
  const style = doc.createElement('style');
  style.textContent =
    `@page { size: ${width}pt ${height}pt; margin: 0; }` +
    // WebKit rounds the printed page's height down to whole pixels: a page a pixel short of the
    // paper never spills a sliver of itself onto an extra sheet.
    `.ql-slide-page { width: ${width}pt; height: calc(${height}pt - 1px); overflow: hidden; break-after: page; page-break-after: always; }` +
    '.ql-slide-page:last-child { break-after: auto; page-break-after: auto; }' +
    '.ql-slide-page > svg { width: 100% !important; height: 100%; }';
  tree.appendChild(style);
  progress(0, slides.length);
  let done = 0;
  while (done < slides.length) {
    if (signal.aborted) throw signal.reason ?? new DOMException('打印已取消', 'AbortError');
    const stepEnd = performance.now() + STEP_MS;
    do {
      const page = doc.createElement('div');
      page.className = 'ql-slide-page';
      page.appendChild(staticTree(<SlideScene slide={slides[done++]} />, doc));
      tree.appendChild(page);
    } while (done < slides.length && performance.now() < stepEnd);
    progress(done, slides.length);
    await nextTurn();
  }
  if (signal.aborted) throw signal.reason ?? new DOMException('打印已取消', 'AbortError');
  return tree;
}
