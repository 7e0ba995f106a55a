import { trimText } from '../../frame/trimText';
import { clustersOf, fillLines, isCjk, type Cluster, type StyledChar } from './lineBreaking';

/** Line height as a multiple of the font size. */
export const LINE_HEIGHT = 1.25;

export { NO_LINE_END, NO_LINE_START } from './lineBreaking';

export interface FitResult {
  lines: string[];
  /** Font size in points. */
  size: number;
}

export const FONT_FAMILY = '"PingFang SC","Microsoft YaHei",sans-serif';
const CSS_PX_TO_PT = 0.75;
const WIDTH_CACHE_LIMIT = 30000;
const SHRINK_STEP = 0.92;
const SMALLEST_SCALE = 0.6;

let context: CanvasRenderingContext2D | null | undefined;
const widthCache = new Map<string, number>();

/** The canvas context text is measured with, created once; null where the page has none. */
export function measuringContext(): CanvasRenderingContext2D | null {
  if (context !== undefined) return context;
  try {
    context = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
  } catch {
    context = null;
  }
  return context;
}

/** Without a canvas, CJK (U+2E80 and up) counts a full em and everything else a little over half. */
function estimateWidth(text: string, size: number): number {
  let ems = 0;
  for (const c of text) ems += c.codePointAt(0)! >= 0x2e80 ? 1 : 0.56;
  return ems * size;
}

let contextFont = '';

function rawWidth(text: string, size: number, bold: boolean, family: string, italic: boolean): number {
  const ctx = measuringContext();
  if (!ctx) return estimateWidth(text, size);
  // Assigning a font makes the canvas parse it again: only do so when it changes.
  const font = `${italic ? 'italic ' : ''}${bold ? 'bold ' : ''}${size}pt ${family}`;
  if (font !== contextFont) {
    ctx.font = font;
    contextFont = font;
  }
  return ctx.measureText(text).width * CSS_PX_TO_PT;
}

/** Width in points; sizes that agree to two decimals share cached widths. */
export function measureTextWidth(text: string, size: number, bold: boolean, family = FONT_FAMILY, italic = false): number {
  const key = `${bold ? 'b' : 'n'}${italic ? 'i' : ''}|${size.toFixed(2)}|${family}|${text}`;
  const cached = widthCache.get(key);
  if (cached !== undefined) return cached;
  const width = rawWidth(text, size, bold, family, italic);
  if (widthCache.size > WIDTH_CACHE_LIMIT) widthCache.clear();
  widthCache.set(key, width);
  return width;
}

export interface FontMetrics {
  /** Above and below the baseline, as fractions of the size. */
  ascent: number;
  descent: number;
}

const metricsCache = new Map<string, FontMetrics>();
const ESTIMATED_METRICS: FontMetrics = { ascent: 0.95, descent: 0.25 };

/** The first available font's ascent and descent for a family list (Latin, or CJK sample text). */
export function fontMetrics(family: string, cjk: boolean): FontMetrics {
  const key = `${cjk ? 'c' : 'l'}|${family}`;
  const known = metricsCache.get(key);
  if (known) return known;
  const ctx = measuringContext();
  let metrics = ESTIMATED_METRICS;
  if (ctx) {
    ctx.font = `100px ${family}`;
    contextFont = '';
    const m = ctx.measureText(cjk ? '中' : 'Hg');
    if (m.fontBoundingBoxAscent > 0) metrics = { ascent: m.fontBoundingBoxAscent / 100, descent: m.fontBoundingBoxDescent / 100 };
  }
  metricsCache.set(key, metrics);
  return metrics;
}

/** Groups characters into unbreakable clusters measured with `measure` (a run of one style at a time). */
export function measuredClusters(chars: readonly StyledChar[], measure: (text: string, run: number) => number): Cluster[] {
  return clustersOf(chars).map((group) => {
    let width = 0;
    let visible = 0;
    let piece = '';
    let pieceRun = group[0].run;
    let trailing = group.length;
    while (trailing > 0 && /\s/u.test(group[trailing - 1].c)) trailing--;
    const flush = () => {
      if (piece) width += measure(piece, pieceRun);
      piece = '';
    };
    for (let i = 0; i < group.length; i++) {
      if (i === trailing) {
        flush();
        visible = width;
      }
      if (group[i].run !== pieceRun) {
        flush();
        pieceRun = group[i].run;
      }
      piece += group[i].c;
    }
    flush();
    if (trailing === group.length) visible = width;
    return { chars: group, width, visible };
  });
}

function wrapParagraph(paragraph: string, maxWidth: number, size: number, bold: boolean, out: string[]): void {
  if (paragraph === '') {
    out.push('');
    return;
  }
  const chars = Array.from(paragraph, (c) => ({ c, run: 0 }));
  const measure = (text: string) => measureTextWidth(text, size, bold);
  const lines = fillLines(measuredClusters(chars, measure), () => maxWidth, (ch) => measure(ch.c));
  for (const line of lines) out.push(line.map((ch) => ch.c).join(''));
}

export { isCjk };

/** Breaks paragraph by paragraph: Latin between words, CJK between characters under the line-start and line-end rules. */
export function wrapText(text: string, maxWidth: number, size: number, bold: boolean): string[] {
  const lines: string[] = [];
  for (const paragraph of text.split('\n')) wrapParagraph(paragraph, maxWidth, size, bold, lines);
  return lines;
}

/** Wraps the text and shrinks it in steps of 0.92 until it fits the height, down to about 60 % of the start. */
export function fitText(
  text: string,
  maxWidth: number,
  maxHeight: number,
  startSize: number,
  bold: boolean,
  noWrap: boolean,
): FitResult {
  if (noWrap || trimText(text) === '') return { lines: text.split('\n'), size: startSize };
  let size = startSize;
  let lines = wrapText(text, maxWidth, size, bold);
  while (maxHeight > 0 && lines.length * size * LINE_HEIGHT > maxHeight) {
    const next = size * SHRINK_STEP;
    if (next < SMALLEST_SCALE * startSize) break;
    size = next;
    lines = wrapText(text, maxWidth, size, bold);
  }
  return { lines, size };
}
