import type { SlideShape, TextAlign, TextAnchor } from './model';
import type { PptxContext } from './pptxContext';
import { readColor } from './colors';
import { blipDataUrl, readFill } from './fills';
import type { GroupTransform } from './geometry';
import { shapeBox, type ShapeTreeScope } from './shapeScope';
import { collectTexts } from './slideTexts';
import { fitText, LINE_HEIGHT } from './textLayout';
import { firstElement, localElements, optionalNumber } from './xml';

export const EMU_PER_POINT = 12700;
export const DEFAULT_TEXT_COLOR = '#1A2233';
const DEFAULT_SIZE = 1800;
const DEFAULT_SIDE_INSET = 91440;
const DEFAULT_TOP_INSET = 45720;

/** One text style for the whole shape, as its text body states it. */
interface TextStyle {
  paragraphs: string[];
  color: string;
  /** Hundredths of a point. */
  size: number;
  bold: boolean;
  align: TextAlign;
  anchor: TextAnchor;
  wrap: boolean;
  horizontalInsets: number;
  verticalInsets: number;
}

export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

export function alignOf(algn: string | null | undefined): TextAlign | null {
  return algn === 'ctr' ? 'center' : algn === 'r' ? 'right' : algn === 'l' ? 'left' : null;
}

function inset(bodyPr: Element, name: string, fallback: number): number {
  return optionalNumber(bodyPr.getAttribute(name)) ?? fallback;
}

/**
 * Paragraph by paragraph, the first run of each overwrites size and colour, may turn bold on, and a
 * centred or right-aligned paragraph sets the alignment: the shape ends with the last word on each.
 */
function readTextStyle(ctx: PptxContext, txBody: Element | null): TextStyle {
  const style: TextStyle = {
    paragraphs: [],
    color: DEFAULT_TEXT_COLOR,
    size: DEFAULT_SIZE,
    bold: false,
    align: 'left',
    anchor: 'ctr',
    wrap: true,
    horizontalInsets: 2 * DEFAULT_SIDE_INSET,
    verticalInsets: 2 * DEFAULT_TOP_INSET,
  };
  if (!txBody) return style;

  for (const p of localElements(txBody, 'p')) {
    const runs = localElements(p, 'r');
    let text = '';
    for (const r of runs) text += firstElement(r, 't')?.textContent ?? '';
    if (runs.length > 0) {
      const rPr = firstElement(runs[0], 'rPr');
      if (rPr) {
        const size = optionalNumber(rPr.getAttribute('sz'));
        if (size !== null) style.size = size;
        if (rPr.getAttribute('b') === '1') style.bold = true;
        const color = readColor(ctx, firstElement(rPr, 'solidFill'));
        if (color) style.color = color;
      }
      const align = alignOf(firstElement(p, 'pPr')?.getAttribute('algn'));
      if (align === 'center' || align === 'right') style.align = align;
    }
    style.paragraphs.push(text);
  }

  const bodyPr = firstElement(txBody, 'bodyPr');
  if (bodyPr) {
    const anchor = bodyPr.getAttribute('anchor');
    if (anchor === 't' || anchor === 'ctr' || anchor === 'b') style.anchor = anchor;
    const autofit = firstElement(bodyPr, 'normAutofit');
    if (autofit) {
      const scale = Number(autofit.getAttribute('fontScale') ?? 100000) / 100000;
      if (scale > 0 && scale !== 1) style.size = roundHalfUp(style.size * scale);
    }
    if (bodyPr.getAttribute('wrap') === 'none') style.wrap = false;
    style.horizontalInsets = inset(bodyPr, 'lIns', DEFAULT_SIDE_INSET) + inset(bodyPr, 'rIns', DEFAULT_SIDE_INSET);
    style.verticalInsets = inset(bodyPr, 'tIns', DEFAULT_TOP_INSET) + inset(bodyPr, 'bIns', DEFAULT_TOP_INSET);
  }
  return style;
}

/** A text shape (`sp`) or a picture (`pic`): its texts go to the slide's list even when it has no box. */
export async function readShape(scope: ShapeTreeScope, element: Element, t: GroupTransform, isPic: boolean): Promise<void> {
  const ph = firstElement(element, 'ph');
  if (scope.skipPlaceholders && ph) return;
  const spPr = firstElement(element, 'spPr');
  const box = shapeBox(scope, firstElement(spPr, 'xfrm'), ph, t);

  const txBody = firstElement(element, 'txBody');
  const style = readTextStyle(scope.ctx, txBody);
  if (txBody) collectTexts(scope.texts, txBody);

  let img = '';
  let fill: string | null = null;
  let rounded = false;
  if (isPic) {
    img = (await blipDataUrl(scope.ctx, firstElement(element, 'blip'), scope.byId)) ?? '';
  } else if (spPr) {
    const shapeFill = await readFill(scope.ctx, spPr, scope.byId);
    fill = shapeFill.fill;
    img = shapeFill.img ?? '';
    rounded = firstElement(spPr, 'prstGeom')?.getAttribute('prst') === 'roundRect';
  }
  if (!box) return;

  const pt = style.size / 100;
  const fitted = fitText(
    style.paragraphs.join('\n'),
    Math.max(2 * pt, (box.cx - style.horizontalInsets) / EMU_PER_POINT),
    Math.max(LINE_HEIGHT * pt, (box.cy - style.verticalInsets) / EMU_PER_POINT),
    pt,
    style.bold,
    !style.wrap,
  );
  const shape: SlideShape = {
    ...box,
    isPic,
    lines: fitted.lines,
    color: style.color,
    fontSize: roundHalfUp(fitted.size * 100),
    bold: style.bold,
    align: style.align,
    anchor: style.anchor,
    img,
    fill,
    rounded,
  };
  scope.shapes.push(shape);
}
