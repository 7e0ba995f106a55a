// Converting between PDF units on a page and fractions of the page as displayed. The engine
// gives the affine map from page space to device space for one page (its rotation and crop box
// applied); the view only ever sees fractions.
import type { Box, Point } from './types';

/** page → fraction: fx = a·px + c·py + e, fy = b·px + d·py + f. */
export interface PageMatrix {
  readonly a: number;
  readonly b: number;
  readonly c: number;
  readonly d: number;
  readonly e: number;
  readonly f: number;
}

export function toFraction(m: PageMatrix, px: number, py: number): Point {
  return { x: m.a * px + m.c * py + m.e, y: m.b * px + m.d * py + m.f };
}

export function toPage(m: PageMatrix, fx: number, fy: number): Point {
  const det = m.a * m.d - m.b * m.c;
  const x = fx - m.e;
  const y = fy - m.f;
  return { x: (m.d * x - m.c * y) / det, y: (m.a * y - m.b * x) / det };
}

/** The displayed box covering a rectangle given in page units (any two opposite corners). */
export function boxOfPageRect(m: PageMatrix, left: number, bottom: number, right: number, top: number): Box {
  const corners = [toFraction(m, left, bottom), toFraction(m, right, top), toFraction(m, left, top), toFraction(m, right, bottom)];
  const xs = corners.map((p) => p.x);
  const ys = corners.map((p) => p.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, w: Math.max(...xs) - x, h: Math.max(...ys) - y };
}

/** Page-unit rectangle (left, bottom, right, top) covering a displayed box. */
export function pageRectOfBox(m: PageMatrix, box: Box): [number, number, number, number] {
  const corners = [toPage(m, box.x, box.y), toPage(m, box.x + box.w, box.y + box.h), toPage(m, box.x, box.y + box.h), toPage(m, box.x + box.w, box.y)];
  const xs = corners.map((p) => p.x);
  const ys = corners.map((p) => p.y);
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

/** Quad points (upper-left, upper-right, lower-left, lower-right, as readers expect) of a displayed box, in page units. */
export function quadOfBox(m: PageMatrix, box: Box): number[] {
  const ul = toPage(m, box.x, box.y);
  const ur = toPage(m, box.x + box.w, box.y);
  const ll = toPage(m, box.x, box.y + box.h);
  const lr = toPage(m, box.x + box.w, box.y + box.h);
  return [ul.x, ul.y, ur.x, ur.y, ll.x, ll.y, lr.x, lr.y];
}
