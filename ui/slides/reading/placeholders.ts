import type { ShapeBox } from '../model';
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

/** A part's placeholder shapes (`sp` with a `ph`), in document order, with their type and idx. */
export interface PlaceholderShape {
  type: string;
  idx: string;
  sp: Element;
}

const shapeLists = new WeakMap<Document, PlaceholderShape[]>();

export function placeholderShapes(doc: Document): PlaceholderShape[] {
  let list = shapeLists.get(doc);
  if (list) return list;
  list = [];
  for (const sp of localElements(doc, 'sp')) {
    const ph = firstElement(firstElement(sp, 'nvSpPr'), 'ph');
    if (ph) list.push({ type: ph.getAttribute('type') ?? 'body', idx: ph.getAttribute('idx') ?? '', sp });
  }
  shapeLists.set(doc, list);
  return list;
}

/** The type a master holds for a placeholder type: masters keep title, body and the footer kinds. */
export function masterType(type: string): string {
  if (type === 'ctrTitle') return 'title';
  if (type === 'title' || type === 'dt' || type === 'ftr' || type === 'sldNum' || type === 'hdr') return type;
  return 'body';
}

/** The layout placeholder a slide's placeholder follows: same idx first, else same type. */
export function matchLayoutPlaceholder(shapes: readonly PlaceholderShape[], type: string, idx: string): Element | null {
  if (idx) {
    const byIdx = shapes.find((s) => s.idx === idx);
    if (byIdx) return byIdx.sp;
  }
  const byType = shapes.find((s) => s.type === type) ?? (type === 'ctrTitle' ? shapes.find((s) => s.type === 'title') : undefined);
  if (byType) return byType.sp;
  return null;
}

/** The master placeholder a layout's (or slide's) placeholder follows: by its type's master kind. */
export function matchMasterPlaceholder(shapes: readonly PlaceholderShape[], type: string): Element | null {
  const kind = masterType(type);
  return shapes.find((s) => s.type === kind)?.sp ?? null;
}
