// Text selection over a page's characters (the engine's boxes, as fractions of the page): which
// character a point falls on, the boxes to paint for a range, and the text to copy.
import type { Box, PageText, Point } from '../engine/types';

export function charBox(text: PageText, i: number): Box {
  const b = text.boxes;
  return { x: b[i * 4], y: b[i * 4 + 1], w: b[i * 4 + 2], h: b[i * 4 + 3] };
}

function hasBox(text: PageText, i: number): boolean {
  return text.boxes[i * 4 + 2] > 0 || text.boxes[i * 4 + 3] > 0;
}

/** The character under the point, or undefined when the point is on no character. */
export function charUnder(text: PageText, p: Point, slack = 0.004): number | undefined {
  for (let i = 0; i < text.chars.length; i++) {
    if (!hasBox(text, i)) continue;
    const b = charBox(text, i);
    if (p.x >= b.x - slack && p.x <= b.x + b.w + slack && p.y >= b.y - slack && p.y <= b.y + b.h + slack) return i;
  }
  return undefined;
}

/**
 * The character nearest to the point, for extending a selection: lines first (vertical distance
 * counts most), then across. A point past a character's middle selects up to its end.
 */
export function charNear(text: PageText, p: Point): number | undefined {
  let best: number | undefined;
  let bestScore = Infinity;
  for (let i = 0; i < text.chars.length; i++) {
    if (!hasBox(text, i)) continue;
    const b = charBox(text, i);
    const dy = p.y < b.y ? b.y - p.y : p.y > b.y + b.h ? p.y - b.y - b.h : 0;
    const dx = p.x < b.x ? b.x - p.x : p.x > b.x + b.w ? p.x - b.x - b.w : 0;
    const score = dy * 10 + dx;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

/** Boxes covering characters from..to (inclusive, any order), one per run on a line. */
export function rangeBoxes(text: PageText, a: number, b: number): Box[] {
  const [from, to] = a <= b ? [a, b] : [b, a];
  const out: Box[] = [];
  let run: { x0: number; y0: number; x1: number; y1: number } | undefined;
  const flush = () => {
    if (run) out.push({ x: run.x0, y: run.y0, w: run.x1 - run.x0, h: run.y1 - run.y0 });
    run = undefined;
  };
  for (let i = from; i <= to && i < text.chars.length; i++) {
    if (!hasBox(text, i)) continue;
    const c = charBox(text, i);
    const mid = c.y + c.h / 2;
    if (run && mid > run.y0 && mid < run.y1 && c.x >= run.x0 - 0.002) {
      run.x0 = Math.min(run.x0, c.x);
      run.x1 = Math.max(run.x1, c.x + c.w);
      run.y0 = Math.min(run.y0, c.y);
      run.y1 = Math.max(run.y1, c.y + c.h);
    } else {
      flush();
      run = { x0: c.x, y0: c.y, x1: c.x + c.w, y1: c.y + c.h };
    }
  }
  flush();
  return out;
}

const CJK = /[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef\u3000-\u303f]/u;

/**
 * The text of characters from..to (inclusive, any order) as it is copied: the engine's line breaks
 * as "\n", and no space that the engine put between two CJK characters.
 */
export function rangeText(text: PageText, a: number, b: number): string {
  const [from, to] = a <= b ? [a, b] : [b, a];
  let out = '';
  for (let i = from; i <= to && i < text.chars.length; i++) {
    const ch = text.chars[i];
    if (ch === '\r' || ch === '\u0002' || ch === '\ufffe') continue;
    if (text.generated[i] && ch === ' ' && CJK.test(text.chars[i - 1] ?? '') && CJK.test(text.chars[i + 1] ?? '')) continue;
    out += ch;
  }
  return out.replace(/[ \t]+\n/g, '\n');
}

/** Selected text that may run over pages: from `anchor` on `page` to `focus` on `focusPage` (either order). */
export interface TextSelection {
  readonly page: number;
  readonly anchor: number;
  readonly focusPage: number;
  readonly focus: number;
}

/**
 * The characters selected on each page, in reading order: the first page from its end of the
 * selection on, the pages between whole, the last up to its end. Pages whose text is not known
 * (`length` gives undefined) or empty are left out.
 */
export function selectedRanges(sel: TextSelection, length: (page: number) => number | undefined): { page: number; from: number; to: number }[] {
  const forward = sel.page < sel.focusPage || (sel.page === sel.focusPage && sel.anchor <= sel.focus);
  const start = forward ? { page: sel.page, char: sel.anchor } : { page: sel.focusPage, char: sel.focus };
  const end = forward ? { page: sel.focusPage, char: sel.focus } : { page: sel.page, char: sel.anchor };
  const out: { page: number; from: number; to: number }[] = [];
  for (let page = start.page; page <= end.page; page++) {
    const n = length(page);
    if (!n) continue;
    out.push({ page, from: page === start.page ? start.char : 0, to: page === end.page ? end.char : n - 1 });
  }
  return out;
}
