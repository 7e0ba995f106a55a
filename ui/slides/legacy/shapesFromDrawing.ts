// A legacy slide's drawing (shapes as the engine read them) mapped into slide-model shapes: anchors
// as they are, pictures as data URLs (EMF and WMF as a labelled box), text broken to its box.
import type { PptDrawing, PptPicture, PptShape } from '../../frame/engineReaders';
import type { SlideShape, TextAlign } from '../model';
import { breakLines } from './breakLines';

const EMU_PER_POINT = 12700;
/** Sizes the file leaves to its master's text styles, in points. */
const DEFAULT_TITLE_SIZE = 32;
const DEFAULT_TEXT_SIZE = 18;
const ROUNDED_RECTANGLE = 2;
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

export function shapeFromDrawing(shape: PptShape, pictures: PptPicture[]): SlideShape | null {
  if (shape.cx <= 0 || shape.cy <= 0) return null;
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
  return out;
}

export function shapesFromDrawing(drawing: PptDrawing, pictures: PptPicture[]): SlideShape[] {
  return drawing.shapes.flatMap((s) => shapeFromDrawing(s, pictures) ?? []);
}
