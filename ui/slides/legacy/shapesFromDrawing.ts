// A legacy slide's drawing (shapes as the engine read them) mapped into slide-model shapes: anchors
// as they are, outlines by shape type or by their stored points, lines with their width, dashes and
// arrowheads, rotation and flips, pictures as data URLs with their cropping (EMF and WMF as a
// labelled box), text as a body laid out in its margins and anchored as the file says.
import type { PptDrawing, PptParagraph, PptPicture, PptShape } from '../../frame/engineReaders';
import type { RunStyle, SlideShape, Stroke, TextAlign, TextAnchor, TextBody, TextParagraph } from '../model';
import { breakLines } from './breakLines';
import { dashOf, geometryOfShapeType, isLineGeometry, lineEndOf, pathGeometry, roundRectGeometry } from './legacyGeometry';

const EMU_PER_POINT = 12700;
/** Sizes the file leaves to its master's text styles, in points. */
const DEFAULT_TITLE_SIZE = 32;
const DEFAULT_TEXT_SIZE = 18;
const ROUNDED_RECTANGLE = 2;
/** The width a line has when the file gives none: 0.75 pt. */
const DEFAULT_LINE_WIDTH = 9525;
const FIXED_ONE = 65536;
const DEFAULT_INSETS: [number, number, number, number] = [91440, 45720, 91440, 45720];
const NO_SPACING = { pct: null, pts: null };
const ANCHORS: TextAnchor[] = ['t', 'ctr', 'b', 't', 'ctr', 'b'];
const PICTURE_LABELS: Record<string, string> = { emf: 'EMF 图片', wmf: 'WMF 图片', other: '图片' };
const MIME: Record<string, string> = { png: 'image/png', jpeg: 'image/jpeg', bmp: 'image/bmp' };

function alignOf(a: string | undefined): TextAlign {
  return a === 'c' ? 'center' : a === 'r' ? 'right' : 'left';
}

function pictureOf(shape: PptShape, pictures: PptPicture[]): { img: string; placeholder?: string } {
  const picture = shape.pic >= 0 ? pictures[shape.pic] : undefined;
  if (!picture) return { img: '' };
  const mime = MIME[picture.kind];
  if (mime && picture.data) return { img: `data:${mime};base64,${picture.data}` };
  return { img: '', placeholder: PICTURE_LABELS[picture.kind] ?? PICTURE_LABELS.other };
}

function strokeOf(shape: PptShape): Stroke | undefined {
  if (shape.line === null) return undefined;
  return {
    color: shape.line,
    alpha: 1,
    width: shape.lw && shape.lw > 0 ? shape.lw : DEFAULT_LINE_WIDTH,
    dash: dashOf(shape.dash),
    head: lineEndOf(shape.head),
    tail: lineEndOf(shape.tail),
  };
}

function runStyleOf(p: PptParagraph, sizePt: number, color: string): RunStyle {
  return { size: Math.round(sizePt * 100), bold: p.bold, italic: p.italic, underline: p.underline, strike: false, color, font: '', eaFont: '', baseline: 0 };
}

/** The shape's text as a body the scene lays out: each paragraph one run in its first run's look. */
function bodyOf(shape: PptShape, defaultSizePt: number): TextBody {
  const paragraphs: TextParagraph[] = shape.paras.map((p) => {
    const style = runStyleOf(p, p.size || defaultSizePt, p.color ?? '#000000');
    return {
      runs: [{ text: p.text, run: -1, style }],
      align: p.align === 'j' ? 'justify' : alignOf(p.align),
      marL: 0,
      indent: 0,
      level: 0,
      bullet: null,
      lineSpacing: NO_SPACING,
      spaceBefore: NO_SPACING,
      spaceAfter: NO_SPACING,
      endStyle: style,
    };
  });
  const [l, t, r, b] = shape.insets ?? DEFAULT_INSETS;
  const anchor = shape.anchor ?? (shape.ph === 't' ? 1 : 0);
  return {
    paragraphs,
    insets: { l, t, r, b },
    anchor: ANCHORS[anchor] ?? 't',
    anchorCenter: anchor >= 3 && anchor <= 5,
    wrap: true,
    vertical: 'horz',
    columns: 1,
    columnGap: 0,
    fontScale: 1,
    spacingReduction: 0,
    shrinkToFit: false,
  };
}

function geometryOf(shape: PptShape) {
  if (shape.path) return pathGeometry(shape.path);
  if (shape.type === ROUNDED_RECTANGLE) return roundRectGeometry(shape.adj);
  return geometryOfShapeType(shape.type);
}

export function shapeFromDrawing(shape: PptShape, pictures: PptPicture[]): SlideShape | null {
  const geometry = geometryOf(shape);
  // A horizontal or vertical line has no height or no width.
  if (isLineGeometry(geometry) ? shape.cx <= 0 && shape.cy <= 0 : shape.cx <= 0 || shape.cy <= 0) return null;
  if (shape.cx < 0 || shape.cy < 0) return null;
  const first = shape.paras[0];
  const sizePt = first?.size || (shape.ph === 't' ? DEFAULT_TITLE_SIZE : DEFAULT_TEXT_SIZE);
  const { img, placeholder } = pictureOf(shape, pictures);
  const widthPt = shape.cx / EMU_PER_POINT;
  const out: SlideShape = {
    x: shape.x,
    y: shape.y,
    cx: shape.cx,
    cy: shape.cy,
    isPic: img !== '',
    lines: shape.paras.flatMap((p) => breakLines(p.text, widthPt, sizePt)),
    color: first?.color ?? '#000000',
    fontSize: Math.round(sizePt * 100),
    bold: first?.bold ?? false,
    align: alignOf(first?.align),
    anchor: shape.ph === 't' ? 'ctr' : 't',
    img,
    fill: shape.fill,
    rounded: false,
  };
  if (placeholder) out.placeholder = placeholder;
  if (geometry) out.geometry = geometry;
  if (shape.paras.length > 0 && !placeholder) out.body = bodyOf(shape, sizePt);
  if (shape.rot) out.rotation = shape.rot / FIXED_ONE;
  const stroke = strokeOf(shape);
  if (stroke) out.stroke = stroke;
  if (img !== '' && shape.crop && shape.crop.some((v) => v !== 0)) {
    const [t, b, l, r] = shape.crop.map((v) => v / FIXED_ONE);
    out.crop = { t, b, l, r };
  }
  return out;
}

/**
 * The shapes a drawn shape becomes: itself, or a flipped shape with text as its mirrored outline
 * under its text, which is never mirrored: a vertical flip turns it half round, as PowerPoint
 * and LibreOffice draw it.
 */
export function shapesFromShape(shape: PptShape, pictures: PptPicture[]): SlideShape[] {
  const out = shapeFromDrawing(shape, pictures);
  if (!out) return [];
  if (!shape.flipH && !shape.flipV) return [out];
  const outline: SlideShape = { ...out, lines: [], body: undefined, flipH: shape.flipH || undefined, flipV: shape.flipV || undefined };
  delete outline.body;
  if (!outline.flipH) delete outline.flipH;
  if (!outline.flipV) delete outline.flipV;
  if (out.lines.length === 0) return [outline];
  const text: SlideShape = { ...out, fill: null, img: '', isPic: false };
  delete text.stroke;
  if (shape.flipV) text.rotation = ((out.rotation ?? 0) + 180) % 360;
  return [outline, text];
}

export function shapesFromDrawing(drawing: PptDrawing, pictures: PptPicture[]): SlideShape[] {
  return drawing.shapes.flatMap((s) => shapesFromShape(s, pictures));
}
