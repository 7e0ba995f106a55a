import type { ShapeTreeScope } from './shapeScope';
import { groupTransform, type GroupTransform } from './geometry';
import { readShape } from './textShape';
import { readGraphicFrame } from './graphicFrame';
import { firstElement } from './xml';

/** Reads the container's shapes in painting order, descending into groups; anything else is skipped. */
export async function walkShapeTree(scope: ShapeTreeScope, container: Element, t: GroupTransform): Promise<void> {
  for (const child of container.children) {
    switch (child.localName) {
      case 'sp':
      case 'cxnSp':
        await readShape(scope, child, t, false);
        break;
      case 'AlternateContent': {
        // The fallback is what every reader can draw; without one, the first choice.
        const fallback = Array.from(child.children).find((c) => c.localName === 'Fallback');
        const choice = fallback ?? Array.from(child.children).find((c) => c.localName === 'Choice');
        if (choice) await walkShapeTree(scope, choice, t);
        break;
      }
      case 'pic':
        await readShape(scope, child, t, true);
        break;
      case 'grpSp':
        await walkShapeTree(scope, child, groupTransform(child, t));
        break;
      case 'graphicFrame':
        await readGraphicFrame(scope, child, t);
        break;
    }
  }
}

/** The `spTree` of a part's `cSld`, or null. */
export function shapeTreeOf(doc: Document): Element | null {
  return firstElement(firstElement(doc, 'cSld'), 'spTree');
}
