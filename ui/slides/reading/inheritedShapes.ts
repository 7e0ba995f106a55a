import type { SlideShape } from '../model';
import { IDENTITY_TRANSFORM } from './geometry';
import { partRelationships, sharedPart, type PptxContext } from './pptxContext';
import { shapeTreeOf, walkShapeTree } from './shapeTree';
import { discardedTexts } from './slideTexts';

/**
 * The non-placeholder shapes of a layout (depth 0, its master's first) or of a master (depth 1),
 * read once per part. The entry is cached before reading, so a cycle between parts ends empty.
 */
export async function readInheritedShapes(ctx: PptxContext, path: string, depth: number): Promise<SlideShape[]> {
  if (!path || depth > 1) return [];
  const known = ctx.shapeCache.get(path);
  if (known) return known;
  ctx.shapeCache.set(path, []);

  const doc = await sharedPart(ctx, path);
  if (!doc) return [];
  const { byId, byType } = await partRelationships(ctx, path);
  const shapes: SlideShape[] = [];
  const master = byType.get('slideMaster');
  if (depth === 0 && master) for (const shape of await readInheritedShapes(ctx, master, 1)) shapes.push(shape);
  const tree = shapeTreeOf(doc);
  if (tree) {
    const scope = {
      ctx,
      byId,
      placeholders: new Map(),
      shapes,
      texts: discardedTexts(),
      skipPlaceholders: true,
      layoutPath: depth === 0 ? path : '',
      masterPath: depth === 0 ? (master ?? '') : path,
    };
    await walkShapeTree(scope, tree, IDENTITY_TRANSFORM);
  }
  ctx.shapeCache.set(path, shapes);
  return shapes;
}
