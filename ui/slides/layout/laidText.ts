// The laid-out text of a shape, remembered per text body and the texts it shows, so that a slide
// drawn again (thumbnail, show, after an edit elsewhere) does not lay its text out again.
import type { SlideShape } from '../model';
import { layoutTextBody, type LaidText } from './textBlock';
import { presetTextRect } from './presetTextRect';
import { rectOf, type Rect } from './sceneGeometry';

const remembered = new WeakMap<object, { key: string; laid: LaidText }>();

/** Where a shape's text goes, in points: its preset's text rectangle within its box. */
export function textRectOf(shape: SlideShape): Rect {
  return presetTextRect(shape.geometry, rectOf(shape), shape.rounded);
}

/** The shape's text laid out with the slide's current texts; null without a text body. */
export function laidTextOf(shape: SlideShape, runs: readonly string[]): LaidText | null {
  const body = shape.body;
  if (!body) return null;
  let key = `${shape.cx}|${shape.cy}`;
  for (const p of body.paragraphs) for (const r of p.runs) if (r.run >= 0) key += `\u0000${runs[r.run] ?? ''}`;
  const known = remembered.get(body);
  if (known && known.key === key) return known.laid;
  const laid = layoutTextBody(body, textRectOf(shape), runs);
  remembered.set(body, { key, laid });
  return laid;
}
