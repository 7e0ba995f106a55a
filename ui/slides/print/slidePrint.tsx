import { staticTree } from '../../frame/print/staticTree';
import type { Slide } from '../model';
import { SlideScene } from '../view/SlideScene';
import { EMU_PER_POINT } from '../layout/sceneGeometry';

/** What a deck prints as: one slide per page, or notes pages (the slide above its speaker notes). */
export type SlidePrintLayout = 'slides' | 'notes';

const MM_PER_POINT = 25.4 / 72;
/** Notes pages where the deck states no size of its own: A4 portrait. */
const NOTES_PAGE_MM = { width: 210, height: 297 };
const NOTES_MARGIN_MM = 15;

/** The page of a slide deck in points: the deck's own slide size, so each slide fills one landscape page. */
export function slidePageSize(slides: readonly Pick<Slide, 'W' | 'H'>[]): { width: number; height: number } {
  const first = slides[0];
  return first ? { width: first.W / EMU_PER_POINT, height: first.H / EMU_PER_POINT } : { width: 720, height: 405 };
}

/** The paper of one printed page in millimetres, as the print root names it for the host. */
export function printPageMillimetres(slides: readonly Pick<Slide, 'W' | 'H' | 'notesPage'>[], layout: SlidePrintLayout): { width: number; height: number } {
  const mm = (pt: number) => Math.round(pt * MM_PER_POINT * 100) / 100;
  if (layout === 'notes') {
    const notes = slides[0]?.notesPage;
    return notes ? { width: mm(notes.W / EMU_PER_POINT), height: mm(notes.H / EMU_PER_POINT) } : NOTES_PAGE_MM;
  }
  const { width, height } = slidePageSize(slides);
  return { width: mm(width), height: mm(height) };
}

/** True when any slide has speaker notes with some text: only then are notes pages offered. */
export function hasNotes(slides: readonly Pick<Slide, 'notes'>[]): boolean {
  return slides.some((s) => (s.notes ?? []).some((line) => line.trim() !== ''));
}

/** Work per step before the page gets a turn, so a long deck never freezes it. */
const STEP_MS = 12;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function pageStyle(width: number, height: number, layout: SlidePrintLayout): string {
  const shared = `@page { size: ${width}mm ${height}mm; margin: 0; }` +
    // WebKit rounds the printed page's height down to whole pixels: a page a pixel short of the
    // paper never spills a sliver of itself onto an extra sheet.
    `.ql-slide-page { width: ${width}mm; height: calc(${height}mm - 1px); overflow: hidden; break-after: page; page-break-after: always; box-sizing: border-box; }` +
    '.ql-slide-page:last-child { break-after: auto; page-break-after: auto; }';
  if (layout === 'slides') return `${shared}.ql-slide-page > svg { width: 100% !important; height: 100%; }`;
  return (
    shared +
    `.ql-slide-page { padding: ${NOTES_MARGIN_MM}mm; display: flex; flex-direction: column; gap: 8mm; font: 11pt/1.5 "PingFang SC", "Microsoft YaHei", sans-serif; color: #000; }` +
    '.ql-notes-slide { border: 0.3mm solid #888; flex-shrink: 0; }' +
    '.ql-notes-slide > svg { width: 100% !important; display: block; }' +
    '.ql-notes-text p { margin: 0 0 2mm; white-space: pre-wrap; }'
  );
}

function notesPage(slide: Slide, doc: Document): HTMLElement {
  const page = doc.createElement('div');
  page.className = 'ql-slide-page';
  const picture = doc.createElement('div');
  picture.className = 'ql-notes-slide';
  picture.appendChild(staticTree(<SlideScene slide={slide} />, doc));
  page.appendChild(picture);
  const text = doc.createElement('div');
  text.className = 'ql-notes-text';
  for (const line of slide.notes ?? []) {
    const p = doc.createElement('p');
    // An empty paragraph keeps its line.
    p.textContent = line === '' ? '\u00a0' : line;
    text.appendChild(p);
  }
  page.appendChild(text);
  return page;
}

function slidePage(slide: Slide, doc: Document): HTMLElement {
  const page = doc.createElement('div');
  page.className = 'ql-slide-page';
  page.appendChild(staticTree(<SlideScene slide={slide} />, doc));
  return page;
}

/**
 * The print view of a deck, drawn by the same vector scene as the screen: one page per slide at
 * the deck's slide size with no margin, or notes pages (the deck's notes page size, A4 portrait
 * where it gives none; the slide above its notes).
 * Built a few slides at a time; rejects once `signal` aborts.
 */
export async function buildSlidePrint(
  slides: readonly Slide[],
  progress: (done: number, total: number) => void,
  signal: AbortSignal,
  doc: Document = document,
  layout: SlidePrintLayout = 'slides',
): Promise<HTMLElement> {
  const { width, height } = printPageMillimetres(slides, layout);
  const tree = doc.createElement('div');
  tree.dataset.printView = layout === 'notes' ? 'slide-notes' : 'slides';
  tree.dataset.printPage = `${width}mm ${height}mm`;
  const style = doc.createElement('style');
  style.textContent = pageStyle(width, height, layout);
  tree.appendChild(style);
  progress(0, slides.length);
  let done = 0;
  while (done < slides.length) {
    if (signal.aborted) throw signal.reason ?? new DOMException('打印已取消', 'AbortError');
    const stepEnd = performance.now() + STEP_MS;
    do {
      const slide = slides[done++];
      tree.appendChild(layout === 'notes' ? notesPage(slide, doc) : slidePage(slide, doc));
    } while (done < slides.length && performance.now() < stepEnd);
    progress(done, slides.length);
    await nextTurn();
  }
  if (signal.aborted) throw signal.reason ?? new DOMException('打印已取消', 'AbortError');
  return tree;
}
