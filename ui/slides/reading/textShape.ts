import type { SlideShape, TextAlign, TextAnchor } from '../model';
import type { PptxContext } from './pptxContext';
import { readColor } from './colors';
import { inheritanceOf } from './styleChain';
import { paintOf, readGeometry, readShapePaint, readStroke, readTransformExtras, type ShapePaint } from './shapeStyle';
import { readTextBody } from './textBody';
import type { GroupTransform } from './geometry';
import { shapeBox, type ShapeTreeScope } from './shapeScope';
import { collectTexts } from './slideTexts';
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

/** Each `t` below the container mapped to its place in the slide's editable texts, once they are collected. */
function runIndexOf(scope: ShapeTreeScope, container: Element, first: number): Map<Element, number> {
  const index = new Map<Element, number>();
  if (scope.texts.sourceIndex === null) return index;
  const elements = localElements(container, 't');
  for (let i = 0; i < elements.length; i++) index.set(elements[i], first + i);
  return index;
}

/** A text shape (`sp`, `cxnSp`) or a picture (`pic`): its texts go to the slide's list even when it has no box. */
export async function readShape(scope: ShapeTreeScope, element: Element, t: GroupTransform, isPic: boolean): Promise<void> {
  const ph = firstElement(element, 'ph');
  if (scope.skipPlaceholders && ph) return;
  const spPr = firstElement(element, 'spPr');
  const xfrm = firstElement(spPr, 'xfrm');
  const box = shapeBox(scope, xfrm, ph, t);

  const txBody = firstElement(element, 'txBody');
  const firstRun = scope.texts.runs.length;
  if (txBody) collectTexts(scope.texts, txBody);
  if (!box) return;

  const { chain, shapes } = await inheritanceOf(scope, element, ph);
  const body = txBody ? readTextBody(scope.ctx, txBody, chain, runIndexOf(scope, txBody, firstRun)) : undefined;
  const style = readTextStyle(scope.ctx, txBody);

  let paint: ShapePaint;
  if (isPic) {
    const blipFill = firstElement(element, 'blipFill');
    paint = blipFill ? await paintOf(scope.ctx, blipFill, scope.byId, null) : { fill: null, fillAlpha: 1, gradient: null, img: null, crop: null };
  } else {
    paint = await readShapePaint(scope.ctx, shapes, scope.byId);
  }
  const geometry = readGeometry(shapes);
  const stroke = readStroke(scope.ctx, shapes);
  const extras = readTransformExtras(xfrm);
  const firstStyle = body?.paragraphs.find((p) => p.runs.length > 0)?.runs[0]?.style;

  const shape: SlideShape = {
    ...box,
    isPic,
    lines: body ? body.paragraphs.map((p) => p.runs.map((r) => r.text).join('')) : style.paragraphs,
    color: firstStyle?.color ?? style.color,
    fontSize: roundHalfUp((firstStyle?.size ?? style.size) * (body?.fontScale ?? 1)),
    bold: firstStyle?.bold ?? style.bold,
    align: body?.paragraphs[0] ? (body.paragraphs[0].align === 'justify' ? 'left' : body.paragraphs[0].align) : style.align,
    anchor: body?.anchor ?? style.anchor,
    img: paint.img ?? '',
    fill: paint.fill,
    rounded: geometry?.preset === 'roundRect',
  };
  if (body && body.paragraphs.some((p) => p.runs.some((r) => r.text !== ''))) shape.body = body;
  if (geometry) shape.geometry = geometry;
  if (paint.gradient) shape.gradient = paint.gradient;
  if (paint.fillAlpha < 1) shape.fillAlpha = paint.fillAlpha;
  if (paint.crop) shape.crop = paint.crop;
  if (stroke) shape.stroke = stroke;
  if (extras.rotation) shape.rotation = extras.rotation;
  if (extras.flipH) shape.flipH = true;
  if (extras.flipV) shape.flipV = true;
  scope.shapes.push(shape);
}
