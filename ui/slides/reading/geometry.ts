import type { ShapeBox } from '../model';
import { firstElement, numberAttr } from './xml';

/** Maps a group's child coordinates into the coordinates of the slide. */
export interface GroupTransform {
  dx: number;
  dy: number;
  sx: number;
  sy: number;
}

export const IDENTITY_TRANSFORM: GroupTransform = { dx: 0, dy: 0, sx: 1, sy: 1 };

/** The box an `xfrm` states, mapped through the transform; null without its `off` or `ext`. */
export function transformedBox(xfrm: Element | null, t: GroupTransform): ShapeBox | null {
  const off = firstElement(xfrm, 'off');
  const ext = firstElement(xfrm, 'ext');
  if (!off || !ext) return null;
  return {
    x: t.dx + numberAttr(off, 'x') * t.sx,
    y: t.dy + numberAttr(off, 'y') * t.sy,
    cx: numberAttr(ext, 'cx') * t.sx,
    cy: numberAttr(ext, 'cy') * t.sy,
  };
}

/** The transform of a group's children: its child extent scaled onto its own, inside the enclosing one. */
export function groupTransform(group: Element, outer: GroupTransform): GroupTransform {
  const xfrm = firstElement(firstElement(group, 'grpSpPr'), 'xfrm');
  const off = firstElement(xfrm, 'off');
  const ext = firstElement(xfrm, 'ext');
  const chOff = firstElement(xfrm, 'chOff');
  const chExt = firstElement(xfrm, 'chExt');
  if (!off || !ext || !chOff || !chExt) return outer;
  const childWidth = numberAttr(chExt, 'cx');
  const childHeight = numberAttr(chExt, 'cy');
  if (!childWidth || !childHeight) return outer;
  const scaleX = numberAttr(ext, 'cx') / childWidth;
  const scaleY = numberAttr(ext, 'cy') / childHeight;
  return {
    dx: outer.dx + (numberAttr(off, 'x') - numberAttr(chOff, 'x') * scaleX) * outer.sx,
    dy: outer.dy + (numberAttr(off, 'y') - numberAttr(chOff, 'y') * scaleY) * outer.sy,
    sx: scaleX * outer.sx,
    sy: scaleY * outer.sy,
  };
}
