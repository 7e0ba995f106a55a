// Text properties as PowerPoint resolves them: the paragraph's own, then the shape's list style,
// the matching layout placeholder's, the master placeholder's, the master's title, body or other
// style, and last the presentation's defaults, level by level.
import type { Bullet, RunStyle, Spacing, TextAlign } from '../model';
import { readColor, readPaint, type Paint } from './colors';
import type { PptxContext, ThemeInfo } from './pptxContext';
import { optionalNumber } from './xml';

export const DEFAULT_TEXT_SIZE = 1800;

/** Where a shape's text takes what it does not state itself, nearest first. */
export interface TextStyleChain {
  /** List-style-like elements (lstStyle, titleStyle, bodyStyle, otherStyle, defaultTextStyle), nearest first. */
  lists: Element[];
  /** bodyPr elements, nearest first. */
  bodyPrs: Element[];
  /** The shape style's font reference: typeface and colour for text that names none. */
  fontRef: { font: string; color: Paint | null } | null;
  /** The lists that come from the master's text styles and the presentation: the font reference goes before them. */
  sharedLists?: ReadonlySet<Element>;
}

function childNamed(element: Element | null | undefined, name: string): Element | null {
  if (!element) return null;
  for (const child of element.children) if (child.localName === name) return child;
  return null;
}

/** The paragraph-property elements that speak for a paragraph at `level` (0-based), nearest first. */
export function levelProperties(chain: TextStyleChain, pPr: Element | null, level: number): Element[] {
  const out: Element[] = [];
  if (pPr) out.push(pPr);
  const name = `lvl${Math.min(9, level + 1)}pPr`;
  for (const list of chain.lists) {
    const lvl = childNamed(list, name);
    if (lvl) out.push(lvl);
  }
  return out;
}

function firstAttr(elements: readonly (Element | null)[], name: string): string | null {
  for (const element of elements) {
    const value = element?.getAttribute(name);
    if (value != null && value !== '') return value;
  }
  return null;
}

function firstChild(elements: readonly (Element | null)[], names: readonly string[]): Element | null {
  for (const element of elements) {
    if (!element) continue;
    for (const child of element.children) if (names.includes(child.localName)) return child;
  }
  return null;
}

/** A theme font reference (+mj-lt, +mn-ea, …) made a typeface. */
export function resolveTypeface(theme: ThemeInfo | null, typeface: string | null): string {
  if (!typeface) return '';
  const match = /^\+(mj|mn)-(lt|ea|cs)$/.exec(typeface);
  if (!match) return typeface;
  const group = match[1] === 'mj' ? theme?.major : theme?.minor;
  return (match[2] === 'ea' ? group?.ea : group?.latin) ?? '';
}

const FILL_NAMES = ['solidFill', 'noFill', 'gradFill', 'pattFill', 'blipFill'];

function fillColor(ctx: PptxContext, fill: Element | null): string | null {
  if (!fill) return null;
  if (fill.localName === 'solidFill') return readColor(ctx, fill);
  if (fill.localName === 'gradFill') return readColor(ctx, childNamed(childNamed(fill, 'gsLst'), 'gs'));
  if (fill.localName === 'pattFill') return readColor(ctx, childNamed(fill, 'fgClr'));
  return null;
}

/** The character properties of a run: its own rPr, then each level's defRPr. */
export function resolveRunStyle(ctx: PptxContext, chain: TextStyleChain, rPr: Element | null, levels: readonly Element[]): RunStyle {
  const sources: (Element | null)[] = [rPr, ...levels.map((l) => childNamed(l, 'defRPr'))];
  const flag = (name: string) => {
    const v = firstAttr(sources, name);
    return v === '1' || v === 'true';
  };
  const size = optionalNumber(firstAttr(sources, 'sz'));
  const underline = firstAttr(sources, 'u');
  const strike = firstAttr(sources, 'strike');
  // The shape style's font reference speaks before the master's and the presentation's styles.
  const shared = chain.sharedLists;
  const own = shared && chain.fontRef ? sources.filter((el, i) => i === 0 || !(el && el.parentElement && shared.has(el.parentElement))) : sources;
  const colorFill = firstChild(own, FILL_NAMES);
  const color =
    fillColor(ctx, colorFill) ?? chain.fontRef?.color?.color ?? fillColor(ctx, firstChild(sources, FILL_NAMES)) ?? schemeTextColor(ctx);
  const latin =
    firstChild(own, ['latin'])?.getAttribute('typeface') ?? chain.fontRef?.font ?? firstChild(sources, ['latin'])?.getAttribute('typeface') ?? '+mn-lt';
  const ea = firstChild(sources, ['ea'])?.getAttribute('typeface') ?? '+mn-ea';
  return {
    size: size !== null && size > 0 ? size : DEFAULT_TEXT_SIZE,
    bold: flag('b'),
    italic: flag('i'),
    underline: underline !== null && underline !== 'none',
    strike: strike !== null && strike !== 'noStrike',
    color,
    font: resolveTypeface(ctx.theme, latin),
    eaFont: resolveTypeface(ctx.theme, ea),
    baseline: (optionalNumber(firstAttr(sources, 'baseline')) ?? 0) / 1000,
  };
}

function schemeTextColor(ctx: PptxContext): string {
  const tx = ctx.clrMap?.get('tx1') ?? 'dk1';
  const value = ctx.themeMap?.get(tx);
  return value ? `#${value}` : '#000000';
}

export function alignOf(algn: string | null | undefined): TextAlign | 'justify' | null {
  switch (algn) {
    case 'ctr':
      return 'center';
    case 'r':
      return 'right';
    case 'l':
      return 'left';
    case 'just':
    case 'dist':
      return 'justify';
    default:
      return null;
  }
}

function spacingOf(element: Element | null): Spacing | null {
  if (!element) return null;
  const pct = childNamed(element, 'spcPct');
  if (pct) return { pct: (optionalNumber(pct.getAttribute('val')) ?? 100000) / 100000, pts: null };
  const pts = childNamed(element, 'spcPts');
  if (pts) return { pct: null, pts: (optionalNumber(pts.getAttribute('val')) ?? 0) / 100 };
  return null;
}

export interface ParagraphStyle {
  align: TextAlign | 'justify';
  marL: number;
  indent: number;
  bullet: Bullet | null;
  lineSpacing: Spacing;
  spaceBefore: Spacing;
  spaceAfter: Spacing;
}

const NO_SPACING: Spacing = { pct: null, pts: null };

function readBullet(ctx: PptxContext, levels: readonly Element[]): Bullet | null {
  const kind = firstChild(levels, ['buNone', 'buChar', 'buAutoNum', 'buBlip']);
  if (!kind || kind.localName === 'buNone') return null;
  const fontEl = firstChild(levels, ['buFont', 'buFontTx']);
  const colorEl = firstChild(levels, ['buClr', 'buClrTx']);
  const sizeEl = firstChild(levels, ['buSzPct', 'buSzPts', 'buSzTx']);
  const font = fontEl?.localName === 'buFont' ? resolveTypeface(ctx.theme, fontEl.getAttribute('typeface')) : '';
  const color = colorEl?.localName === 'buClr' ? readPaint(ctx, colorEl)?.color ?? null : null;
  let sizePct = 1;
  let sizePts: number | null = null;
  if (sizeEl?.localName === 'buSzPct') sizePct = (optionalNumber(sizeEl.getAttribute('val')) ?? 100000) / 100000;
  if (sizeEl?.localName === 'buSzPts') sizePts = optionalNumber(sizeEl.getAttribute('val'));
  if (kind.localName === 'buAutoNum') {
    return {
      char: kind.getAttribute('type') ?? 'arabicPeriod',
      auto: true,
      startAt: optionalNumber(kind.getAttribute('startAt')) ?? 1,
      font,
      color,
      sizePct,
      sizePts,
    };
  }
  // A picture bullet is drawn as a plain dot.
  const char = kind.localName === 'buChar' ? (kind.getAttribute('char') ?? '•') : '•';
  return { char, auto: false, startAt: 1, font, color, sizePct, sizePts };
}

/** The paragraph's alignment, margins, bullet and spacing, resolved through the levels. */
export function resolveParagraphStyle(ctx: PptxContext, levels: readonly Element[]): ParagraphStyle {
  return {
    align: alignOf(firstAttr(levels, 'algn')) ?? 'left',
    marL: optionalNumber(firstAttr(levels, 'marL')) ?? 0,
    indent: optionalNumber(firstAttr(levels, 'indent')) ?? 0,
    bullet: readBullet(ctx, levels),
    lineSpacing: spacingOf(firstChild(levels, ['lnSpc'])) ?? NO_SPACING,
    spaceBefore: spacingOf(firstChild(levels, ['spcBef'])) ?? NO_SPACING,
    spaceAfter: spacingOf(firstChild(levels, ['spcAft'])) ?? NO_SPACING,
  };
}

/** The first value a bodyPr in the chain states for the attribute. */
export function bodyAttr(chain: TextStyleChain, name: string): string | null {
  return firstAttr(chain.bodyPrs, name);
}

/** The autofit element (normAutofit, spAutoFit, noAutofit) of the nearest bodyPr that has one. */
export function bodyAutofit(chain: TextStyleChain): Element | null {
  return firstChild(chain.bodyPrs, ['normAutofit', 'spAutoFit', 'noAutofit']);
}
