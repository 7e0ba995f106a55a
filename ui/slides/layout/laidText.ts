// The laid-out text of a shape, remembered per text body and the texts it shows, so that a slide
// drawn again (thumbnail, show, after an edit elsewhere) does not lay its text out again.
import type { SlideShape } from '../model';
import { layoutTextBody, type LaidText } from './textBlock';
import { rectOf } from './sceneGeometry';

const remembered = new WeakMap<object, { key: string; laid: LaidText }>();

/** The shape's text laid out with the slide's current texts; null without a text body. */
export function laidTextOf(shape: SlideShape, runs: readonly string[]): LaidText | null {
  const body = shape.body;
  if (!body) return null;
  let key = `${shape.cx}|${shape.cy}`;
  for (const p of body.paragraphs) for (const r of p.runs) if (r.run >= 0) key += `\u0000${runs[r.run] ?? ''}`;
  const known = remembered.get(body);
  if (known && known.key === key) return known.laid;
  const laid = layoutTextBody(body, rectOf(shape), runs);
  remembered.set(body, { key, laid });
  return laid;
}
