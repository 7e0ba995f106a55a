// A legacy presentation as text-only slides: its lines are cut to a fixed length and set in one
// block with a half-inch margin, never measured, so a long slide overflows its box.
import type { PptContent } from '../../frame/engineReaders';
import type { Slide, SlideShape } from '../model';

/** Longest piece of a line, in UTF-16 code units (the platform's string length). */
export const LEGACY_PIECE_LENGTH = 46;
/** Above this many pieces a slide's text is set smaller. */
const LONG_SLIDE_PIECES = 20;
const HALF_INCH = 457200;

export function cutLine(line: string): string[] {
  if (line.length <= LEGACY_PIECE_LENGTH) return [line];
  const pieces: string[] = [];
  for (let at = 0; at < line.length; at += LEGACY_PIECE_LENGTH) pieces.push(line.slice(at, at + LEGACY_PIECE_LENGTH));
  return pieces;
}

function textBlock(W: number, H: number, pieces: string[]): SlideShape {
  return {
    x: HALF_INCH,
    y: HALF_INCH,
    cx: W - 2 * HALF_INCH,
    cy: H - 2 * HALF_INCH,
    isPic: false,
    lines: pieces,
    color: '#1A2233',
    fontSize: pieces.length > LONG_SLIDE_PIECES ? 1400 : 1800,
    bold: false,
    align: 'left',
    img: '',
    fill: null,
    rounded: false,
  };
}

export function legacySlides({ W, H, slides }: PptContent): Slide[] {
  return slides.map((lines) => {
    const pieces = lines.flatMap(cutLine);
    return {
      W,
      H,
      bgColor: '#FFFFFF',
      bgImg: '',
      shapes: lines.length > 0 ? [textBlock(W, H, pieces)] : [],
      runs: [],
      runSources: [],
    };
  });
}
