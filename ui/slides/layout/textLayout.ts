import { trimText } from '../frame/trimText';

/** Line height as a multiple of the font size. */
export const LINE_HEIGHT = 1.25;

/** Characters that may not begin a line (closing punctuation, small kana, units). */
export const NO_LINE_START: ReadonlySet<string> = new Set([
  '）', '」', '』', '】', '》', '〉', '、', '。', '，', '．', '！', '？', '：', '；',
  '…', '·', 'ー', '々',
  'ぁ', 'ぃ', 'ぅ', 'ぇ', 'ぉ', 'っ', 'ゃ', 'ゅ', 'ょ', 'ゎ',
  '%', '‰', '℃',
  ')', ']', '}', '>', ',', '.', '!', '?', ';', ':',
]);

/** Characters that may not end a line (opening brackets). */
export const NO_LINE_END: ReadonlySet<string> = new Set([
  '（', '「', '『', '【', '《', '〈', '(', '[', '{', '<',
]);

export interface FitResult {
  lines: string[];
  /** Font size in points. */
  size: number;
}

const FONT_FAMILY = '"PingFang SC","Microsoft YaHei",sans-serif';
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

function rawWidth(text: string, size: number, bold: boolean): number {
  const ctx = measuringContext();
  if (!ctx) return estimateWidth(text, size);
  // Assigning a font makes the canvas parse it again: only do so when it changes.
  const font = `${bold ? 'bold ' : ''}${size}pt ${FONT_FAMILY}`;
  if (font !== contextFont) {
    ctx.font = font;
    contextFont = font;
  }
  return ctx.measureText(text).width * CSS_PX_TO_PT;
}

/** Width in points; sizes that agree to two decimals share cached widths. */
export function measureTextWidth(text: string, size: number, bold: boolean): number {
  const key = `${bold ? 'b' : 'n'}|${size.toFixed(2)}|${text}`;
  const cached = widthCache.get(key);
  if (cached !== undefined) return cached;
  const width = rawWidth(text, size, bold);
  if (widthCache.size > WIDTH_CACHE_LIMIT) widthCache.clear();
  widthCache.set(key, width);
  return width;
}

function wrapParagraph(paragraph: string, maxWidth: number, size: number, bold: boolean, out: string[]): void {
  if (paragraph === '') {
    out.push('');
    return;
  }
  let line = '';
  let count = 0;
  let last = '';
  let width = 0;
  for (const c of paragraph) {
    const w = measureTextWidth(c, size, bold);
    if (count > 0 && width + w > maxWidth) {
      // Carry one character over when the break would start a line with closing punctuation
      // or end one with an opening bracket; the carried line is not examined again.
      if (count > 1 && (NO_LINE_START.has(c) || NO_LINE_END.has(last))) {
        out.push(line.slice(0, line.length - last.length));
        line = last + c;
        count = 2;
      } else {
        out.push(line);
        line = c;
        count = 1;
      }
      width = measureTextWidth(line, size, bold);
    } else {
      line += c;
      count++;
      width += w;
    }
    last = c;
  }
  out.push(line);
}

/** Breaks between any two characters, paragraph by paragraph, under the CJK line-start and line-end rules. */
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
