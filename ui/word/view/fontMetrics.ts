import type { RunProps } from '../reading/model';

// A face's own line height (ascent and descent over its size), which Word uses for single spacing
// and scales for 1.5 or double. Measured once per face; 1.2 where the page cannot measure text.
const measured = new Map<string, number>();
let context: CanvasRenderingContext2D | null | undefined;

function lineOfFace(doc: Document, face: string, sample: string): number {
  const key = `${face}\n${sample}`;
  const known = measured.get(key);
  if (known !== undefined) return known;
  let factor = 1.2;
  try {
    context ??= doc.createElement('canvas').getContext('2d');
    if (context) {
      context.font = `100px "${face.replace(/["\\]/g, '')}", sans-serif`;
      const m = context.measureText(sample);
      const height = (m.fontBoundingBoxAscent ?? 0) + (m.fontBoundingBoxDescent ?? 0);
      if (height > 50 && height < 300) factor = height / 100;
    }
  } catch {
    // No canvas (tests): the default stands.
  }
  measured.set(key, factor);
  return factor;
}

/** The single line height of a paragraph's text, as a multiple of its size: its tallest face's. */
export function singleLineOf(doc: Document, props: RunProps): number {
  // Each face measured on text it draws: Latin letters, or a Chinese character for the east-Asian face.
  const faces: [string, string][] = [];
  if (props.fontAscii) faces.push([props.fontAscii, 'x']);
  if (props.fontEastAsia) faces.push([props.fontEastAsia, '国']);
  if (faces.length === 0) return 1.2;
  return Math.max(...faces.map(([face, sample]) => lineOfFace(doc, face, sample)));
}
