import type { ShapeBox } from './model';
import { IDENTITY_TRANSFORM, transformedBox } from './geometry';
import { partRelationships, sharedPart, type PptxContext } from './pptxContext';
import { firstElement, localElements } from './xml';

export type PlaceholderBoxes = Map<string, ShapeBox>;

/** type#idx, with "body" for a missing type and nothing for a missing idx: title#, body#1. */
export function placeholderKey(ph: Element): string {
  return `${ph.getAttribute('type') ?? 'body'}#${ph.getAttribute('idx') ?? ''}`;
}

/** The box for the key, else for its type without idx, else for a body placeholder of its idx. */
export function findPlaceholderBox(boxes: ReadonlyMap<string, ShapeBox>, key: string): ShapeBox | null {
  const hash = key.indexOf('#');
  const type = hash < 0 ? key : key.slice(0, hash);
  const idx = hash < 0 ? '' : key.slice(hash + 1);
  return boxes.get(key) ?? boxes.get(`${type}#`) ?? (idx ? boxes.get(`body#${idx}`) : undefined) ?? null;
}

/**
 * Placeholder boxes of a layout (a layout placeholder without its own box takes its master's) or of
 * a master, read once per part. The map is cached before the part is read, so a repeated request
 * during the reading gets the map being filled.
 */
export async function readPlaceholderBoxes(ctx: PptxContext, path: string, isLayout: boolean): Promise<PlaceholderBoxes> {
  const known = ctx.phCache.get(path);
  if (known) return known;
  const boxes: PlaceholderBoxes = new Map();
  ctx.phCache.set(path, boxes);

  const doc = await sharedPart(ctx, path);
  if (!doc) return boxes;
  let masterBoxes: PlaceholderBoxes | null = null;
  if (isLayout) {
    const master = (await partRelationships(ctx, path)).byType.get('slideMaster');
    if (master) masterBoxes = await readPlaceholderBoxes(ctx, master, false);
  }
  for (const sp of localElements(doc, 'sp')) {
    const ph = firstElement(sp, 'ph');
    if (!ph) continue;
    const key = placeholderKey(ph);
    const box = transformedBox(firstElement(sp, 'xfrm'), IDENTITY_TRANSFORM) ?? (masterBoxes && findPlaceholderBox(masterBoxes, key));
    if (box) boxes.set(key, box);
  }
  return boxes;
}
