// The presentation view's state changes as pure functions: paging, rewriting a text, comments.
import type { Slide } from '../model';

export interface SlideComment {
  /** Index of the slide it belongs to. */
  page: number;
  /** Centre of its bubble as fractions of the slide container's width and height. */
  x: number;
  y: number;
  text: string;
  /** The package holds it (read from the file, or saved since); false for one added since. */
  saved?: boolean;
}

export interface CommentAnchor {
  /** Window position where the prompt opens, px. */
  x: number;
  y: number;
  /** Where the comment will sit, as fractions of the slide container. */
  nx: number;
  ny: number;
}

export function previousIndex(index: number): number {
  return Math.max(0, index - 1);
}

/** Stays put at the last slide, and at 0 when there are no slides. */
export function nextIndex(index: number, count: number): number {
  return Math.max(0, Math.min(count - 1, index + 1));
}

/** The page number shown for the current slide: 0 when there is none. */
export function pageNumber(index: number, count: number): number {
  return count === 0 ? 0 : index + 1;
}

/** The slide list with one text of one slide replaced; the other slides are the same objects. */
export function withRunText(slides: readonly Slide[], slideIndex: number, run: number, text: string): Slide[] {
  return slides.map((slide, i) => {
    if (i !== slideIndex) return slide;
    const runs = slide.runs.slice();
    runs[run] = text;
    return { ...slide, runs };
  });
}

/** A comment anchored at a click inside the container whose box is given. */
export function anchorAtClick(
  clientX: number,
  clientY: number,
  box: { left: number; top: number; width: number; height: number },
): CommentAnchor {
  return { x: clientX, y: clientY, nx: (clientX - box.left) / box.width, ny: (clientY - box.top) / box.height };
}

/** The comment button's comment: the prompt at the button, the bubble near the slide's top centre. */
export function anchorAtButton(clientX: number, clientY: number): CommentAnchor {
  return { x: clientX, y: clientY, nx: 0.5, ny: 0.15 };
}

export function commentsOn(comments: readonly SlideComment[], page: number): SlideComment[] {
  return comments.filter((c) => c.page === page);
}
