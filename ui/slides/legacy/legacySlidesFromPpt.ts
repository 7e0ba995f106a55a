// A legacy presentation read by the engine, mapped into the slide model that .pptx files read
// into: each slide's drawing (shapes, pictures, background) when the engine read it; otherwise
// (a damaged file read by scanning) the first line as a title and the other lines as the body,
// set in a default title-and-content layout. The notes of each slide as one text for the notes pane.
import type { PptContent } from '../../frame/engineReaders';
import type { Slide, SlideShape } from '../model';
import { breakLines } from './breakLines';
import { shapesFromDrawing } from './shapesFromDrawing';

export interface LegacyPresentation {
  slides: Slide[];
  /** Parallel to `slides`: each slide's notes, paragraphs joined with "\n"; "" without notes. */
  notes: string[];
  /** The file was damaged and read by scanning: the view says so. */
  recovered: boolean;
}

const EMU_PER_POINT = 12700;
const TITLE_SIZE = 3200; // hundredths of a point
const BODY_SIZE = 2000;
const SMALL_BODY_SIZE = 1400;
const TEXT_COLOR = '#1A2233';

function box(W: number, H: number, top: number, bottom: number): Pick<SlideShape, 'x' | 'y' | 'cx' | 'cy'> {
  const margin = Math.round(W * 0.06);
  return { x: margin, y: Math.round(H * top), cx: W - 2 * margin, cy: Math.round(H * (bottom - top)) };
}

function textShape(
  frame: Pick<SlideShape, 'x' | 'y' | 'cx' | 'cy'>,
  paragraphs: string[],
  fontSize: number,
  options: { bold: boolean; align: SlideShape['align']; anchor: SlideShape['anchor'] },
): SlideShape {
  const widthPt = frame.cx / EMU_PER_POINT;
  return {
    ...frame,
    isPic: false,
    lines: paragraphs.flatMap((p) => breakLines(p, widthPt, fontSize / 100)),
    color: TEXT_COLOR,
    fontSize,
    bold: options.bold,
    align: options.align,
    anchor: options.anchor,
    img: '',
    fill: null,
    rounded: false,
  };
}

function bodySize(paragraphs: string[], frame: Pick<SlideShape, 'cx' | 'cy'>): number {
  // Smaller type when the body would not fit its box at the usual size.
  const lines = paragraphs.flatMap((p) => breakLines(p, frame.cx / EMU_PER_POINT, BODY_SIZE / 100)).length;
  const heightPt = frame.cy / EMU_PER_POINT;
  return lines * (BODY_SIZE / 100) * 1.2 > heightPt ? SMALL_BODY_SIZE : BODY_SIZE;
}

function slideOf(W: number, H: number, lines: string[]): Slide {
  const shapes: SlideShape[] = [];
  if (lines.length > 0) {
    shapes.push(textShape(box(W, H, 0.05, 0.2), [lines[0]], TITLE_SIZE, { bold: true, align: 'left', anchor: 'b' }));
  }
  const body = lines.slice(1);
  if (body.length > 0) {
    const frame = box(W, H, 0.24, 0.94);
    shapes.push(textShape(frame, body, bodySize(body, frame), { bold: false, align: 'left', anchor: 't' }));
  }
  return { W, H, bgColor: '#FFFFFF', bgImg: '', shapes, runs: [], runSources: [] };
}

export function legacySlidesFromPpt(content: PptContent): LegacyPresentation {
  const { W, H } = content;
  const drawings = content.drawings ?? [];
  const pictures = content.pictures ?? [];
  return {
    slides: content.slides.map((lines, i) => {
      const drawing = drawings[i];
      if (!drawing) return slideOf(W, H, lines);
      return { W, H, bgColor: drawing.bg ?? '#FFFFFF', bgImg: '', shapes: shapesFromDrawing(drawing, pictures), runs: [], runSources: [] };
    }),
    notes: content.slides.map((_, i) => (content.notes?.[i] ?? []).join('\n')),
    recovered: content.recovered === true,
  };
}
