// Where a stretch of one run's text is drawn on a slide, for marking a find hit.
import type { Slide } from '../model';
import { laidTextOf } from './laidText';
import { rectOf, type Rect } from './sceneGeometry';
import { familyOf } from './textBlock';
import { measureTextWidth } from './textLayout';

export interface TextMark {
  run: number;
  start: number;
  length: number;
}

/** Boxes (points) around the marked characters; the whole shape where its text is not laid out here. */
export function markRects(slide: Slide, mark: TextMark): Rect[] {
  const end = mark.start + mark.length;
  const out: Rect[] = [];
  for (const shape of slide.shapes) {
    const body = shape.body;
    const laid = laidTextOf(shape, slide.runs);
    if (!body || !laid) continue;
    for (const line of laid.lines) {
      const paragraph = body.paragraphs[line.paragraph];
      for (const f of line.fragments) {
        if (f.run < 0 || paragraph?.runs[f.run]?.run !== mark.run) continue;
        const from = Math.max(mark.start, f.offset);
        const to = Math.min(end, f.offset + f.text.length);
        if (from >= to) continue;
        const width = (text: string) => measureTextWidth(text, f.size, f.style.bold, familyOf(f.style), f.style.italic);
        const x = f.x + width(f.text.slice(0, from - f.offset));
        out.push({ x, y: line.baseline - f.size * 0.95, w: width(f.text.slice(from - f.offset, to - f.offset)), h: f.size * 1.2 });
      }
    }
  }
  if (out.length === 0) {
    // Tables and other kinds: the shape that holds the text is outlined instead.
    const holder = slide.shapes.find((s) => s.table && s.table.rows.some((row) => row.some((cell) => cell.includes(slide.runs[mark.run] ?? '\u0000'))));
    if (holder) out.push(rectOf(holder));
  }
  return out;
}
