import { HIGHLIGHT_COLOR, FREEHAND_COLOR, spanRect, type Drag, type PagePoint, type PdfAnnotation } from './annotations';

const HIGHLIGHT_OPACITY = 0.4;
const COMMENT_MARKER = '#2E5BF0';
const COMMENT_TEXT = '#1A2233';

/** The page's size in canvas pixels, by which fractions are scaled. */
export interface PageSize {
  readonly width: number;
  readonly height: number;
}

function fillHighlight(ctx: CanvasRenderingContext2D, size: PageSize, r: { x: number; y: number; w: number; h: number }, color: string) {
  ctx.save();
  ctx.globalAlpha = HIGHLIGHT_OPACITY;
  ctx.fillStyle = color;
  ctx.fillRect(r.x * size.width, r.y * size.height, r.w * size.width, r.h * size.height);
  ctx.restore();
}

function strokePath(ctx: CanvasRenderingContext2D, size: PageSize, points: readonly PagePoint[], color: string) {
  if (points.length === 0) return;
  ctx.save();
  ctx.strokeStyle = color;
  ctx.lineWidth = 2;
  ctx.lineCap = 'butt';
  ctx.lineJoin = 'miter';
  ctx.beginPath();
  ctx.moveTo(points[0].x * size.width, points[0].y * size.height);
  for (const p of points.slice(1)) ctx.lineTo(p.x * size.width, p.y * size.height);
  ctx.stroke();
  ctx.restore();
}

function drawComment(ctx: CanvasRenderingContext2D, size: PageSize, x: number, y: number, text: string) {
  const cx = x * size.width;
  const cy = y * size.height;
  ctx.save();
  ctx.fillStyle = COMMENT_MARKER;
  ctx.beginPath();
  ctx.arc(cx, cy, 6, 0, Math.PI * 2);
  ctx.fill();
  ctx.textAlign = 'left';
  ctx.textBaseline = 'alphabetic';
  ctx.fillStyle = '#FFFFFF';
  ctx.font = '10px sans-serif';
  ctx.fillText('!', cx - 3, cy + 3);
  ctx.fillStyle = COMMENT_TEXT;
  ctx.font = '13px sans-serif';
  ctx.fillText(text, cx + 10, cy + 4);
  ctx.restore();
}

export function paintAnnotation(ctx: CanvasRenderingContext2D, size: PageSize, a: PdfAnnotation): void {
  switch (a.type) {
    case 'highlight':
      fillHighlight(ctx, size, a, a.color);
      break;
    case 'comment':
      drawComment(ctx, size, a.x, a.y, a.text);
      break;
    case 'freehand':
      strokePath(ctx, size, a.points, a.color);
      break;
  }
}

/** The drag's look so far: the rectangle up to the last pointer position, or the stroke. */
export function paintDragPreview(ctx: CanvasRenderingContext2D, size: PageSize, drag: Drag, pointer: PagePoint): void {
  if (drag.tool === 'highlight') fillHighlight(ctx, size, spanRect(drag.start, pointer), HIGHLIGHT_COLOR);
  else strokePath(ctx, size, drag.points, FREEHAND_COLOR);
}

/** Draws a page's annotations, in list order, over whatever the context already holds. */
export function paintPageAnnotations(
  ctx: CanvasRenderingContext2D,
  size: PageSize,
  page: number,
  annotations: readonly PdfAnnotation[],
): void {
  for (const a of annotations) if (a.page === page) paintAnnotation(ctx, size, a);
}
