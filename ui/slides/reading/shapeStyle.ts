// A shape's outline and paint: its own properties, then the placeholders it follows, then the
// theme's format scheme through the shape style's references.
import type { CustomPath, Gradient, LineEnd, PathCommand, ShapeGeometry, Stroke } from '../model';
import { readPaint, type Paint } from './colors';
import { blipDataUrl } from './fills';
import type { PptxContext } from './pptxContext';
import { optionalNumber } from './xml';

const FILL_NAMES = new Set(['noFill', 'solidFill', 'gradFill', 'blipFill', 'pattFill', 'grpFill']);

function childNamed(element: Element | null | undefined, name: string): Element | null {
  if (!element) return null;
  for (const child of element.children) if (child.localName === name) return child;
  return null;
}

function fillChild(element: Element | null): Element | null {
  if (!element) return null;
  for (const child of element.children) if (FILL_NAMES.has(child.localName)) return child;
  return null;
}

export interface ShapePaint {
  fill: string | null;
  fillAlpha: number;
  gradient: Gradient | null;
  img: string | null;
  crop: { l: number; t: number; r: number; b: number } | null;
}

const NO_PAINT: ShapePaint = { fill: null, fillAlpha: 1, gradient: null, img: null, crop: null };

function readGradient(ctx: PptxContext, grad: Element, placeholder: Paint | null): Gradient | null {
  const stops = [];
  for (const gs of childNamed(grad, 'gsLst')?.children ?? []) {
    const paint = readPaint(ctx, gs, placeholder);
    if (paint) stops.push({ pos: (optionalNumber(gs.getAttribute('pos')) ?? 0) / 100000, color: paint.color, alpha: paint.alpha });
  }
  if (stops.length === 0) return null;
  stops.sort((a, b) => a.pos - b.pos);
  const path = childNamed(grad, 'path');
  const lin = childNamed(grad, 'lin');
  return {
    kind: path ? 'radial' : 'linear',
    angle: (optionalNumber(lin?.getAttribute('ang')) ?? 0) / 60000,
    stops,
  };
}

function cropOf(blipFill: Element): ShapePaint['crop'] {
  const rect = childNamed(blipFill, 'srcRect');
  if (!rect) return null;
  const side = (name: string) => (optionalNumber(rect.getAttribute(name)) ?? 0) / 100000;
  const crop = { l: side('l'), t: side('t'), r: side('r'), b: side('b') };
  return crop.l || crop.t || crop.r || crop.b ? crop : null;
}

/** The paint one fill element gives; `placeholder` is the colour a style reference brings. */
export async function paintOf(
  ctx: PptxContext,
  fill: Element,
  byId: ReadonlyMap<string, string>,
  placeholder: Paint | null,
): Promise<ShapePaint> {
  switch (fill.localName) {
    case 'solidFill': {
      const paint = readPaint(ctx, fill, placeholder);
      return paint ? { ...NO_PAINT, fill: paint.color, fillAlpha: paint.alpha } : NO_PAINT;
    }
    case 'gradFill': {
      const gradient = readGradient(ctx, fill, placeholder);
      return gradient ? { ...NO_PAINT, fill: gradient.stops[0].color, gradient } : NO_PAINT;
    }
    case 'pattFill': {
      const paint = readPaint(ctx, childNamed(fill, 'fgClr'), placeholder);
      return paint ? { ...NO_PAINT, fill: paint.color, fillAlpha: paint.alpha } : NO_PAINT;
    }
    case 'blipFill':
      return { ...NO_PAINT, img: await blipDataUrl(ctx, childNamed(fill, 'blip'), byId), crop: cropOf(fill) };
    default:
      return NO_PAINT;
  }
}

/** The style element's reference of this name: its index and the colour it brings. */
function styleReference(ctx: PptxContext, shapes: readonly Element[], name: string): { idx: number; paint: Paint | null } | null {
  for (const shape of shapes) {
    const ref = childNamed(childNamed(shape, 'style'), name);
    if (ref) return { idx: optionalNumber(ref.getAttribute('idx')) ?? 0, paint: readPaint(ctx, ref) };
  }
  return null;
}

/** The shape's fill: its own, the placeholders', then the style's fill reference into the theme. */
export async function readShapePaint(
  ctx: PptxContext,
  shapes: readonly Element[],
  byId: ReadonlyMap<string, string>,
): Promise<ShapePaint> {
  for (const shape of shapes) {
    const fill = fillChild(childNamed(shape, 'spPr'));
    if (fill) return paintOf(ctx, fill, shape === shapes[0] ? byId : new Map(), null);
  }
  const ref = styleReference(ctx, shapes, 'fillRef');
  if (!ref || ref.idx === 0 || !ctx.theme) return NO_PAINT;
  const list = ref.idx >= 1000 ? ctx.theme.bgFillStyles : ctx.theme.fillStyles;
  const entry = list[(ref.idx >= 1000 ? ref.idx - 1000 : ref.idx) - 1];
  return entry ? paintOf(ctx, entry, new Map(), ref.paint) : NO_PAINT;
}

const LINE_ENDS: ReadonlySet<string> = new Set(['triangle', 'stealth', 'arrow', 'oval', 'diamond']);

function lineEnd(element: Element | null): LineEnd {
  const type = element?.getAttribute('type') ?? 'none';
  return LINE_ENDS.has(type) ? (type as LineEnd) : 'none';
}

/** The outline: the shape's own `ln` and the placeholders', then the style's line reference. */
export function readStroke(ctx: PptxContext, shapes: readonly Element[]): Stroke | null {
  const lines = shapes.map((s) => childNamed(childNamed(s, 'spPr'), 'ln')).filter((l): l is Element => l !== null);
  const ref = styleReference(ctx, shapes, 'lnRef');
  const themed = ref && ref.idx > 0 ? (ctx.theme?.lineStyles[ref.idx - 1] ?? null) : null;
  const sources = themed ? [...lines, themed] : lines;
  let fill: Element | null = null;
  let fillSource: Element | null = null;
  for (const ln of sources) {
    fill = fillChild(ln);
    if (fill) {
      fillSource = ln;
      break;
    }
  }
  if (!fill || fill.localName === 'noFill') return null;
  const placeholder = fillSource === themed ? (ref?.paint ?? null) : null;
  const paint =
    fill.localName === 'solidFill'
      ? readPaint(ctx, fill, placeholder)
      : fill.localName === 'gradFill'
        ? readPaint(ctx, childNamed(childNamed(fill, 'gsLst'), 'gs'), placeholder)
        : null;
  if (!paint) return null;
  const attr = (name: string) => {
    for (const ln of sources) {
      const v = ln.getAttribute(name);
      if (v) return v;
    }
    return null;
  };
  const child = (name: string) => {
    for (const ln of sources) {
      const c = childNamed(ln, name);
      if (c) return c;
    }
    return null;
  };
  return {
    color: paint.color,
    alpha: paint.alpha,
    width: optionalNumber(attr('w')) ?? 12700,
    dash: child('prstDash')?.getAttribute('val') ?? 'solid',
    head: lineEnd(child('headEnd')),
    tail: lineEnd(child('tailEnd')),
  };
}

function pathPoint(pt: Element | null): number[] {
  return [optionalNumber(pt?.getAttribute('x')) ?? 0, optionalNumber(pt?.getAttribute('y')) ?? 0];
}

function customPaths(custGeom: Element): CustomPath[] {
  const paths: CustomPath[] = [];
  for (const path of childNamed(custGeom, 'pathLst')?.children ?? []) {
    if (path.localName !== 'path') continue;
    const commands: PathCommand[] = [];
    for (const c of path.children) {
      const pts = Array.from(c.children).filter((e) => e.localName === 'pt');
      switch (c.localName) {
        case 'moveTo':
          commands.push({ op: 'M', pts: pathPoint(pts[0]) });
          break;
        case 'lnTo':
          commands.push({ op: 'L', pts: pathPoint(pts[0]) });
          break;
        case 'cubicBezTo':
          commands.push({ op: 'C', pts: pts.flatMap(pathPoint) });
          break;
        case 'quadBezTo':
          commands.push({ op: 'Q', pts: pts.flatMap(pathPoint) });
          break;
        case 'arcTo':
          commands.push({
            op: 'A',
            pts: ['wR', 'hR', 'stAng', 'swAng'].map((n) => optionalNumber(c.getAttribute(n)) ?? 0),
          });
          break;
        case 'close':
          commands.push({ op: 'Z', pts: [] });
          break;
      }
    }
    paths.push({
      w: optionalNumber(path.getAttribute('w')) ?? 0,
      h: optionalNumber(path.getAttribute('h')) ?? 0,
      commands,
      fill: path.getAttribute('fill') !== 'none',
      stroke: path.getAttribute('stroke') !== '0' && path.getAttribute('stroke') !== 'false',
    });
  }
  return paths;
}

/** The outline the shape (or a placeholder it follows) states: a preset with its adjustments, or custom paths. */
export function readGeometry(shapes: readonly Element[]): ShapeGeometry | null {
  for (const shape of shapes) {
    const spPr = childNamed(shape, 'spPr');
    const prst = childNamed(spPr, 'prstGeom');
    if (prst) {
      const adjust: Record<string, number> = {};
      for (const gd of childNamed(prst, 'avLst')?.children ?? []) {
        const match = /^val\s+(-?\d+)/.exec(gd.getAttribute('fmla') ?? '');
        if (match) adjust[gd.getAttribute('name') ?? ''] = Number(match[1]);
      }
      return { preset: prst.getAttribute('prst') ?? 'rect', adjust };
    }
    const cust = childNamed(spPr, 'custGeom');
    if (cust) return { preset: 'custom', adjust: {}, paths: customPaths(cust) };
  }
  return null;
}

/** Rotation (degrees) and flips of the shape's own transform. */
export function readTransformExtras(xfrm: Element | null): { rotation: number; flipH: boolean; flipV: boolean } {
  return {
    rotation: (optionalNumber(xfrm?.getAttribute('rot')) ?? 0) / 60000,
    flipH: xfrm?.getAttribute('flipH') === '1',
    flipV: xfrm?.getAttribute('flipV') === '1',
  };
}
