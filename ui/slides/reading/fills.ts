import { readColor } from './colors';
import { readMediaDataUrl } from './media';
import { partRelationships, sharedPart, type PptxContext } from './pptxContext';
import { firstElement } from './xml';

export interface ShapeFill {
  fill: string | null;
  /** Data URL of a picture fill; "" when its part is missing. */
  img: string | null;
}

export type SlideBackground = { img: string } | { color: string };

/** The picture a `blip` names through the part's relationships, or null when it names none known. */
export async function blipDataUrl(
  ctx: PptxContext,
  blip: Element | null,
  byId: ReadonlyMap<string, string>,
): Promise<string | null> {
  const target = byId.get(blip?.getAttribute('r:embed') ?? '');
  return target === undefined ? null : readMediaDataUrl(ctx, target);
}

/** The fill a shape's `spPr` or a cell's `tcPr` states first among its own children. */
export async function readFill(
  ctx: PptxContext,
  properties: Element,
  byId: ReadonlyMap<string, string>,
): Promise<ShapeFill> {
  for (const child of properties.children) {
    switch (child.localName) {
      case 'solidFill':
        return { fill: readColor(ctx, child), img: null };
      case 'gradFill':
        return { fill: readColor(ctx, firstElement(child, 'gs')), img: null };
      case 'blipFill':
        return { fill: null, img: await blipDataUrl(ctx, firstElement(child, 'blip'), byId) };
      case 'noFill':
        return { fill: null, img: null };
    }
  }
  return { fill: null, img: null };
}

/** The background a parsed slide, layout or master states, or null when it states none we can draw. */
export async function backgroundOf(
  ctx: PptxContext,
  doc: Document,
  byId: ReadonlyMap<string, string>,
): Promise<SlideBackground | null> {
  const bg = firstElement(doc, 'bg');
  if (!bg) return null;
  const img = await blipDataUrl(ctx, firstElement(bg, 'blip'), byId);
  if (img !== null) return { img };
  const solid = firstElement(bg, 'solidFill');
  const gradientStop = firstElement(firstElement(bg, 'gradFill'), 'gs');
  const reference = firstElement(bg, 'bgRef');
  for (const source of [solid, gradientStop, reference]) {
    const color = source ? readColor(ctx, source) : null;
    if (color) return { color };
  }
  return null;
}

/** The background of a layout or master part; null when the part is missing or states none. */
export async function readBackground(ctx: PptxContext, path: string): Promise<SlideBackground | null> {
  const doc = await sharedPart(ctx, path);
  if (!doc) return null;
  return backgroundOf(ctx, doc, (await partRelationships(ctx, path)).byId);
}
