/** The annotation model of the PDF view: plain records in fractions of the displayed page. */

export type ToolMode = 'none' | 'highlight' | 'comment' | 'freehand';

export const HIGHLIGHT_COLOR = '#FFE066';
export const FREEHAND_COLOR = '#FF3B30';
/** A highlight must span more than this fraction of the page in both directions. */
export const MIN_HIGHLIGHT_SPAN = 0.01;

export interface PagePoint {
  readonly x: number;
  readonly y: number;
}

export interface HighlightAnnotation {
  readonly type: 'highlight';
  readonly page: number;
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  readonly color: string;
}

export interface CommentAnnotation {
  readonly type: 'comment';
  readonly page: number;
  readonly x: number;
  readonly y: number;
  readonly text: string;
}

export interface FreehandAnnotation {
  readonly type: 'freehand';
  readonly page: number;
  readonly points: readonly PagePoint[];
  readonly color: string;
}

export type PdfAnnotation = HighlightAnnotation | CommentAnnotation | FreehandAnnotation;

/** A highlight or freehand drag that has been started and not yet released over its page. */
export interface Drag {
  readonly tool: 'highlight' | 'freehand';
  readonly page: number;
  readonly start: PagePoint;
  /** Empty for a highlight; the start point and every later point for a freehand stroke. */
  readonly points: readonly PagePoint[];
}

export interface Rect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/** A pointer position as fractions of the page rectangle it is over. */
export function pointerFraction(rect: Rect, clientX: number, clientY: number): PagePoint {
  return {
    x: rect.width > 0 ? (clientX - rect.left) / rect.width : 0,
    y: rect.height > 0 ? (clientY - rect.top) / rect.height : 0,
  };
}

export function startDrag(tool: 'highlight' | 'freehand', page: number, at: PagePoint): Drag {
  return { tool, page, start: at, points: tool === 'freehand' ? [at] : [] };
}

/** The drag after a move over `page`; moves over another page leave it as it was. */
export function moveDrag(drag: Drag, page: number, at: PagePoint): Drag {
  if (page !== drag.page || drag.tool !== 'freehand') return drag;
  return { ...drag, points: [...drag.points, at] };
}

/** The rectangle between two corners, whichever way the drag went. */
export function spanRect(a: PagePoint, b: PagePoint): { x: number; y: number; w: number; h: number } {
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w: Math.abs(b.x - a.x), h: Math.abs(b.y - a.y) };
}

/**
 * The record a release at `at` makes of a drag: a highlight only when it spans more than
 * MIN_HIGHLIGHT_SPAN both ways; a stroke always, without the release point itself.
 */
export function finishDrag(drag: Drag, at: PagePoint): PdfAnnotation | undefined {
  if (drag.tool === 'freehand') {
    return { type: 'freehand', page: drag.page, points: drag.points, color: FREEHAND_COLOR };
  }
  const r = spanRect(drag.start, at);
  if (!(r.w > MIN_HIGHLIGHT_SPAN && r.h > MIN_HIGHLIGHT_SPAN)) return undefined;
  return { type: 'highlight', page: drag.page, ...r, color: HIGHLIGHT_COLOR };
}

/** Clicking the current tool's button turns it off; any other button switches to its tool. */
export function toggledTool(current: ToolMode, clicked: Exclude<ToolMode, 'none'>): ToolMode {
  return current === clicked ? 'none' : clicked;
}
