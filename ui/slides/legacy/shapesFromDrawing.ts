// A legacy slide's drawing (shapes as the engine read them) mapped into slide-model shapes: anchors
// as they are, outlines by shape type, lines with their width and arrowheads, pictures as data URLs
// with their cropping (EMF and WMF as a labelled box), text broken to its box.
import type { PptDrawing, PptPicture, PptShape } from '../../frame/engineReaders';
import type { SlideShape, Stroke, TextAlign } from '../model';
import { breakLines } from './breakLines';
import { geometryOfShapeType, isLineGeometry, lineEndOf } from './legacyGeometry';

const EMU_PER_POINT = 12700;
/** Sizes the file leaves to its master's text styles, in points. */
const DEFAULT_TITLE_SIZE = 32;
const DEFAULT_TEXT_SIZE = 18;
const ROUNDED_RECTANGLE = 2;
/** The width a line has when the file gives none: 0.75 pt. */
const DEFAULT_LINE_WIDTH = 9525;
const FIXED_ONE = 65536;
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
    dash: 'solid',
    head: lineEndOf(shape.head),
    tail: lineEndOf(shape.tail),
  };
}

export function shapeFromDrawing(shape: PptShape, pictures: PptPicture[]): SlideShape | null {
  const geometry = geometryOfShapeType(shape.type);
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
    rounded: shape.type === ROUNDED_RECTANGLE,
  };
  if (placeholder) out.placeholder = placeholder;
  // Rounded rectangles keep drawing as the plain rounded box; other outlines by their preset.
  if (geometry && shape.type !== ROUNDED_RECTANGLE) out.geometry = geometry;
  const stroke = strokeOf(shape);
  if (stroke) out.stroke = stroke;
  if (img !== '' && shape.crop && shape.crop.some((v) => v !== 0)) {
    const [t, b, l, r] = shape.crop.map((v) => v / FIXED_ONE);
    out.crop = { t, b, l, r };
  }
  // The scene mirrors everything in a flipped shape, text too: only outlines without text flip.
  if (shape.paras.length === 0) {
    if (shape.flipH) out.flipH = true;
    if (shape.flipV) out.flipV = true;
  }
  return out;
}

export function shapesFromDrawing(drawing: PptDrawing, pictures: PptPicture[]): SlideShape[] {
  return drawing.shapes.flatMap((s) => shapeFromDrawing(s, pictures) ?? []);
}
