// Lays a text body out in its shape: paragraphs broken into lines run by run, bullets and numbers
// placed on the margins, spacing and anchoring applied, and the text shrunk where it must fit.
import type { RunStyle, TextBody, TextParagraph } from '../model';
import { autoNumberText } from './autoNumber';
import { isCjk, type StyledChar } from './lineBreaking';
import { fillLines } from './lineBreaking';
import { fontMetrics, measuredClusters, measureTextWidth } from './textLayout';

export const EMU_PER_POINT = 12700;
// Latin text without a face of its own falls to the platform's sans face, CJK text to its CJK face.
const GENERIC_FAMILIES = '"PingFang SC","Microsoft YaHei",sans-serif';
const SMALLEST_SCALE = 0.25;
/** Line height as a multiple of the size where a run's font gives none. */

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The CSS font family list for a run: its Latin face, its East Asian face, then the page's own. */
export function familyOf(style: Pick<RunStyle, 'font' | 'eaFont'>): string {
  const faces = [style.font, style.eaFont].filter((f) => f && !/["\\]/.test(f)).map((f) => `"${f}"`);
  return faces.length ? `${faces.join(',')},${GENERIC_FAMILIES}` : GENERIC_FAMILIES;
}

export interface LaidFragment {
  text: string;
  x: number;
  /** Points, after scaling. */
  size: number;
  style: RunStyle;
  /** Superscript/subscript shift in points (positive up). */
  rise: number;
  /** The run's index in its paragraph; -1 for a bullet. */
  run: number;
  /** Where the fragment starts in its run's text. */
  offset: number;
  width: number;
}

export interface LaidLine {
  baseline: number;
  fragments: LaidFragment[];
  /** Paragraph index. */
  paragraph: number;
}

export interface LaidText {
  lines: LaidLine[];
  /** The font scale used. */
  scale: number;
  /** Height of the text block, points. */
  height: number;
}

function sizeOf(style: RunStyle, scale: number): number {
  return (style.size / 100) * scale;
}

interface ParagraphRuns {
  styles: RunStyle[];
  texts: string[];
}

/** The paragraph's runs with rewritten texts put in (`texts[run]` where a run may be rewritten). */
function paragraphRuns(paragraph: TextParagraph, texts: readonly string[]): ParagraphRuns {
  return {
    styles: paragraph.runs.map((r) => r.style),
    texts: paragraph.runs.map((r) => (r.run >= 0 && texts[r.run] !== undefined ? texts[r.run] : r.text)),
  };
}

interface LineMetrics {
  ascent: number;
  descent: number;
}

function lineMetrics(fragments: readonly LaidFragment[], fallback: RunStyle, scale: number): LineMetrics {
  let ascent = 0;
  let descent = 0;
  const consider = (style: RunStyle, size: number, cjk: boolean) => {
    const m = fontMetrics(familyOf(style), cjk);
    ascent = Math.max(ascent, m.ascent * size);
    descent = Math.max(descent, m.descent * size);
  };
  for (const f of fragments) {
    if (f.text.trim() === '' && fragments.length > 1) continue;
    consider(f.style, f.size, /[\u2e80-\u9fff\uff00-\uffef]/.test(f.text));
  }
  if (ascent === 0) consider(fallback, sizeOf(fallback, scale), false);
  return { ascent, descent };
}

interface Counters {
  byLevel: Map<number, { scheme: string; n: number }>;
}

function bulletText(paragraph: TextParagraph, counters: Counters, hasText: boolean): string | null {
  for (const level of [...counters.byLevel.keys()]) if (level > paragraph.level) counters.byLevel.delete(level);
  const bullet = paragraph.bullet;
  if (!bullet || !hasText) {
    if (hasText) counters.byLevel.delete(paragraph.level);
    return null;
  }
  if (!bullet.auto) return bullet.char;
  const previous = counters.byLevel.get(paragraph.level);
  const n = previous && previous.scheme === bullet.char ? previous.n + 1 : bullet.startAt;
  counters.byLevel.set(paragraph.level, { scheme: bullet.char, n });
  return autoNumberText(bullet.char, n);
}

function spacingPoints(spacing: TextParagraph['spaceBefore'], lineSize: number, scale: number, reduction: number): number {
  if (spacing.pts !== null) return spacing.pts * scale;
  if (spacing.pct !== null) return spacing.pct * lineSize * 1.2 * (1 - reduction);
  return 0;
}

/** Lays the paragraphs into lines within the width; y from 0 at the top of the block. */
function layoutParagraphs(body: TextBody, width: number, texts: readonly string[], scale: number, reduction: number): LaidText {
  const lines: LaidLine[] = [];
  const counters: Counters = { byLevel: new Map() };
  let y = 0;
  body.paragraphs.forEach((paragraph, pIndex) => {
    const { styles, texts: runTexts } = paragraphRuns(paragraph, texts);
    const hasText = runTexts.some((t) => t !== '' && t !== '\n');
    const firstStyle = styles.find((_, i) => runTexts[i] !== '') ?? paragraph.endStyle;
    const bullet = bulletText(paragraph, counters, hasText);
    const marL = paragraph.marL / EMU_PER_POINT;
    const indent = paragraph.indent / EMU_PER_POINT;

    let bulletFragment: LaidFragment | null = null;
    let firstStart = marL + indent;
    if (bullet !== null && paragraph.bullet) {
      const b = paragraph.bullet;
      const size = b.sizePts !== null ? (b.sizePts / 100) * scale : sizeOf(firstStyle, scale) * b.sizePct;
      const style: RunStyle = {
        ...firstStyle,
        size: size * 100,
        color: b.color ?? firstStyle.color,
        font: b.font || firstStyle.font,
        // A bullet character the bullet's face lacks comes from the symbol face before the text's.
        eaFont: b.auto ? firstStyle.eaFont : 'OpenSymbol',
        underline: false,
        strike: false,
      };
      const bWidth = measureTextWidth(bullet, size, style.bold, familyOf(style), style.italic);
      bulletFragment = { text: bullet, x: marL + indent, size, style, rise: 0, run: -1, offset: 0, width: bWidth };
      firstStart = Math.max(marL, marL + indent + bWidth + (indent >= 0 ? size * 0.3 : 0));
    }

    // Characters of the paragraph, split at forced line breaks.
    const segments: StyledChar[][] = [[]];
    runTexts.forEach((text, run) => {
      if (paragraph.runs[run].text === '\n' && paragraph.runs[run].run < 0) {
        segments.push([]);
        return;
      }
      let at = 0;
      for (const c of text) {
        if (c === '\n' || c === '\v') segments.push([]);
        else segments[segments.length - 1].push({ c: c === '\t' ? ' ' : c, run, at });
        at += c.length;
      }
    });
    const measure = (text: string, run: number) => {
      const style = styles[run];
      return measureTextWidth(text, sizeOf(style, scale), style.bold, familyOf(style), style.italic);
    };
    const rawLines: StyledChar[][] = [];
    segments.forEach((chars, k) => {
      const offset = rawLines.length;
      const room = (line: number) => width - (offset + line === 0 ? firstStart : marL);
      const filled = body.wrap ? fillLines(measuredClusters(chars, measure), room, (ch) => measure(ch.c, ch.run)) : [chars];
      rawLines.push(...filled);
      if (k === 0 && filled.length === 0) rawLines.push([]);
    });

    rawLines.forEach((chars, lineIndex) => {
      const fragments: LaidFragment[] = [];
      let x = lineIndex === 0 ? firstStart : marL;
      let piece = '';
      let pieceRun = chars[0]?.run ?? -1;
      let pieceAt = chars[0]?.at ?? 0;
      const flush = () => {
        if (!piece) return;
        const style = styles[pieceRun];
        const size = sizeOf(style, scale) * (style.baseline ? 2 / 3 : 1);
        const w = measureTextWidth(piece, size, style.bold, familyOf(style), style.italic);
        fragments.push({ text: piece, x, size, style, rise: (style.baseline / 100) * sizeOf(style, scale), run: pieceRun, offset: pieceAt, width: w });
        x += w;
        piece = '';
      };
      for (const ch of chars) {
        if (ch.run !== pieceRun) {
          flush();
          pieceRun = ch.run;
          pieceAt = ch.at ?? 0;
        }
        piece += ch.c;
      }
      flush();
      // Alignment: trailing spaces do not count.
      const lineStart = lineIndex === 0 ? firstStart : marL;
      const last = fragments[fragments.length - 1];
      const visibleEnd = last ? last.x + measureTextWidth(last.text.replace(/\s+$/u, ''), last.size, last.style.bold, familyOf(last.style), last.style.italic) : lineStart;
      const used = visibleEnd - lineStart;
      const shift = paragraph.align === 'center' ? (width - lineStart - used) / 2 : paragraph.align === 'right' ? width - lineStart - used : 0;
      if (shift) for (const f of fragments) f.x += shift;
      if (lineIndex === 0 && bulletFragment && fragments.length > 0) {
        if (shift && paragraph.align !== 'left') bulletFragment.x += 0;
        fragments.unshift(bulletFragment);
      }

      const endStyle = { ...paragraph.endStyle };
      const metrics = lineMetrics(fragments, chars.length ? firstStyle : endStyle, scale);
      const single = metrics.ascent + metrics.descent;
      let height: number;
      let ascent: number;
      const spacing = paragraph.lineSpacing;
      if (spacing.pts !== null) {
        height = spacing.pts * scale;
        ascent = height - metrics.descent;
      } else {
        const factor = Math.max(0.1, (spacing.pct ?? 1) - reduction);
        height = single * factor;
        ascent = height - metrics.descent;
      }
      if (lineIndex === 0) {
        const size = Math.max(...fragments.map((f) => f.size), chars.length ? 0 : sizeOf(endStyle, scale));
        if (pIndex > 0) y += spacingPoints(paragraph.spaceBefore, size, scale, reduction);
      }
      lines.push({ baseline: y + ascent, fragments, paragraph: pIndex });
      y += height;
    });
    const lastSize = Math.max(...lines.filter((l) => l.paragraph === pIndex).flatMap((l) => l.fragments.map((f) => f.size)), sizeOf(paragraph.endStyle, scale));
    if (pIndex < body.paragraphs.length - 1) y += spacingPoints(paragraph.spaceAfter, lastSize, scale, reduction);
  });
  return { lines, scale, height: y };
}

function isCjkText(text: string): boolean {
  for (const c of text) if (isCjk(c)) return true;
  return false;
}

/**
 * The body laid out in the shape's box (points). Vertical text is laid out across the box's height
 * and turned by the drawing. The stored autofit scale applies; where the body asks to shrink and
 * the text still overflows, the scale falls until it fits.
 */
export function layoutTextBody(body: TextBody, box: Rect, texts: readonly string[]): LaidText {
  const vertical = body.vertical !== 'horz';
  const outer = vertical ? { x: box.x + box.w / 2 - box.h / 2, y: box.y + box.h / 2 - box.w / 2, w: box.h, h: box.w } : box;
  const ins = {
    l: body.insets.l / EMU_PER_POINT,
    r: body.insets.r / EMU_PER_POINT,
    t: body.insets.t / EMU_PER_POINT,
    b: body.insets.b / EMU_PER_POINT,
  };
  const columns = Math.max(1, body.columns);
  const gap = body.columnGap / EMU_PER_POINT;
  const innerW = Math.max(1, outer.w - ins.l - ins.r);
  const columnW = Math.max(1, (innerW - gap * (columns - 1)) / columns);
  const innerH = Math.max(0, outer.h - ins.t - ins.b);

  let scale = body.fontScale;
  const reduction = body.spacingReduction;
  let laid = layoutParagraphs(body, columnW, texts, scale, reduction);
  if (body.shrinkToFit && columns === 1 && laid.height > innerH + 0.5) {
    // The largest scale that fits, found by halving; spacing shrinks a little with the text.
    let low = SMALLEST_SCALE;
    let high = scale;
    let best = layoutParagraphs(body, columnW, texts, low, Math.min(0.2, reduction + 0.1));
    for (let step = 0; step < 7; step++) {
      const mid = (low + high) / 2;
      const trial = layoutParagraphs(body, columnW, texts, mid, Math.min(0.2, reduction + (1 - mid / scale) * 0.2));
      if (trial.height <= innerH + 0.5) {
        low = mid;
        best = trial;
      } else {
        high = mid;
      }
    }
    laid = best;
    scale = best.scale;
  }

  // Columns: lines flow into the next column once one is full.
  let columnIndex = 0;
  let columnTop = 0;
  const placed: LaidLine[] = [];
  let height = laid.height;
  if (columns > 1) {
    height = 0;
    for (const line of laid.lines) {
      if (line.baseline - columnTop > innerH && columnIndex < columns - 1 && placed.length > 0) {
        columnIndex++;
        columnTop = line.baseline - (line.fragments[0]?.size ?? 0);
      }
      const dx = columnIndex * (columnW + gap);
      placed.push({ ...line, baseline: line.baseline - columnTop, fragments: line.fragments.map((f) => ({ ...f, x: f.x + dx })) });
      height = Math.max(height, line.baseline - columnTop);
    }
  } else {
    placed.push(...laid.lines);
  }

  const top =
    body.anchor === 'b'
      ? outer.y + outer.h - ins.b - height
      : body.anchor === 'ctr'
        ? outer.y + ins.t + (innerH - height) / 2
        : outer.y + ins.t;
  const left = outer.x + ins.l;
  return {
    scale,
    height,
    lines: placed.map((line) => ({
      ...line,
      baseline: line.baseline + top,
      fragments: line.fragments.map((f) => ({ ...f, x: f.x + left })),
    })),
  };
}

export { isCjkText };
