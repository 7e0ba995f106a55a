import type { ShapeBox, SlideShape } from '../model';
import type { PptxContext } from './pptxContext';
import type { SlideTexts } from './slideTexts';
import { transformedBox, type GroupTransform } from './geometry';
import { findPlaceholderBox, placeholderKey, type PlaceholderBoxes } from './placeholders';

/** What a walk through one part's shape tree reads with and appends to. */
export interface ShapeTreeScope {
  ctx: PptxContext;
  /** The part's relationships: id → target part. */
  byId: ReadonlyMap<string, string>;
  placeholders: PlaceholderBoxes;
  shapes: SlideShape[];
  texts: SlideTexts;
  /** Set for layouts and masters, whose placeholders only lend their geometry. */
  skipPlaceholders: boolean;
  /** The layout and master the part follows ("" when none, or when the part is one itself). */
  layoutPath: string;
  masterPath: string;
}

/** The element's own box, else (placeholders only) the inherited box for its key, untransformed. */
export function shapeBox(scope: ShapeTreeScope, xfrm: Element | null, ph: Element | null, t: GroupTransform): ShapeBox | null {
  if (xfrm) return transformedBox(xfrm, t);
  return ph ? findPlaceholderBox(scope.placeholders, placeholderKey(ph)) : null;
}
