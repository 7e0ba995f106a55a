// Where each page sits in the scrolling column at a zoom, which pages are in view, and how many
// raster pixels a page gets. Pure: sizes in, numbers out.
import type { PageSize } from '../engine/types';

/** CSS pixels per PDF unit at 100 %: a page shown at its natural size (96 px per inch). */
export const PX_PER_UNIT = 96 / 72;
export const PAGE_GAP = 16;
export const COLUMN_PADDING = 16;
export const ZOOM_STEPS = [0.5, 0.67, 0.75, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4] as const;
export const MIN_ZOOM = 0.25;
export const MAX_ZOOM = 4;
/** A page raster never holds more pixels than this; beyond it the page is drawn coarser and stretched. */
export const MAX_RASTER_PIXELS = 16_000_000;

export interface ColumnLayout {
  readonly tops: readonly number[];
  readonly widths: readonly number[];
  readonly heights: readonly number[];
  /** Height of the whole column, padding included. */
  readonly height: number;
  /** Width of the widest page plus padding. */
  readonly width: number;
}

export function layoutColumn(pages: readonly PageSize[], zoom: number): ColumnLayout {
  const tops: number[] = [];
  const widths: number[] = [];
  const heights: number[] = [];
  let y = COLUMN_PADDING;
  let widest = 0;
  for (const p of pages) {
    const w = p.width * PX_PER_UNIT * zoom;
    const h = p.height * PX_PER_UNIT * zoom;
    tops.push(y);
    widths.push(w);
    heights.push(h);
    widest = Math.max(widest, w);
    y += h + PAGE_GAP;
  }
  return { tops, widths, heights, height: y - (pages.length ? PAGE_GAP : 0) + COLUMN_PADDING, width: widest + 2 * COLUMN_PADDING };
}

export function clampZoom(zoom: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

/** The zoom at which the widest page fills the area's width; `cap` limits it (the default view stops at 100 %). */
export function fitWidthZoom(pages: readonly PageSize[], areaWidth: number, cap = MAX_ZOOM): number {
  const widest = Math.max(1, ...pages.map((p) => p.width));
  return clampZoom(Math.min(cap, (areaWidth - 2 * COLUMN_PADDING) / (widest * PX_PER_UNIT)));
}

/** The zoom a document opens at: fit width, but no larger than the pages' natural size on a wide view. */
export function defaultZoom(pages: readonly PageSize[], areaWidth: number): number {
  return fitWidthZoom(pages, areaWidth, 1);
}

/** The zoom at which page `index` fits whole in the area. */
export function fitPageZoom(page: PageSize, areaWidth: number, areaHeight: number): number {
  return clampZoom(
    Math.min((areaWidth - 2 * COLUMN_PADDING) / (page.width * PX_PER_UNIT), (areaHeight - 2 * COLUMN_PADDING) / (page.height * PX_PER_UNIT)),
  );
}

/** The next zoom step in (+1) or out (−1) from the current zoom. */
export function steppedZoom(zoom: number, direction: 1 | -1): number {
  if (direction > 0) return ZOOM_STEPS.find((z) => z > zoom + 1e-3) ?? MAX_ZOOM;
  return [...ZOOM_STEPS].reverse().find((z) => z < zoom - 1e-3) ?? ZOOM_STEPS[0];
}

/** The page whose slot (page plus the gap below it) holds column position y. */
export function pageAt(layout: ColumnLayout, y: number): number {
  const { tops } = layout;
  let lo = 0;
  let hi = tops.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (tops[mid] <= y) lo = mid;
    else hi = mid - 1;
  }
  return Math.max(0, lo);
}

/** First and last page with any part between scroll positions top and top + height. */
export function pagesInView(layout: ColumnLayout, top: number, height: number): [number, number] {
  if (layout.tops.length === 0) return [0, -1];
  const first = pageAt(layout, top);
  const firstVisible = layout.tops[first] + layout.heights[first] < top ? Math.min(first + 1, layout.tops.length - 1) : first;
  return [firstVisible, pageAt(layout, top + height)];
}

/** A spot in the document that survives a zoom: a page and a fraction down (and across) it. */
export interface ReadingSpot {
  readonly page: number;
  readonly fx: number;
  readonly fy: number;
}

/** The spot under the view position (x, y) in column coordinates (x from the column's left edge). */
export function spotAt(layout: ColumnLayout, columnWidth: number, x: number, y: number): ReadingSpot {
  const page = pageAt(layout, y);
  const left = (Math.max(columnWidth, layout.width) - layout.widths[page]) / 2;
  return { page, fx: (x - left) / layout.widths[page], fy: (y - layout.tops[page]) / layout.heights[page] };
}

/** Column position (x, y) of a spot. */
export function positionOf(layout: ColumnLayout, columnWidth: number, spot: ReadingSpot): { x: number; y: number } {
  const left = (Math.max(columnWidth, layout.width) - layout.widths[spot.page]) / 2;
  return { x: left + spot.fx * layout.widths[spot.page], y: layout.tops[spot.page] + spot.fy * layout.heights[spot.page] };
}

/** Raster size for a page shown w × h CSS px on a display of `dpr`, within MAX_RASTER_PIXELS. */
export function rasterSize(w: number, h: number, dpr: number): [number, number] {
  let scale = dpr;
  if (w * h * scale * scale > MAX_RASTER_PIXELS) scale = Math.sqrt(MAX_RASTER_PIXELS / (w * h));
  return [Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale))];
}

/** A page whose raster would hold more pixels than this many views is drawn only near the view. */
export const WHOLE_PAGE_VIEWS = 1.5;
/** A part drawn reaches this far (a fraction of the view's height) above and below the view… */
export const PART_MARGIN = 0.25;
/** …with its edges on this grid (CSS px), so that scrolling draws it again only now and then. */
export const PART_GRID = 256;

/** How a page near the view is drawn: whole, or only the part of it near the view. */
export interface RasterPlan {
  /** Raster size in device pixels. */
  readonly width: number;
  readonly height: number;
  /** The part drawn (device px of the page drawn at `pageWidth` × `pageHeight`); absent when whole. */
  readonly part?: { readonly left: number; readonly top: number; readonly pageWidth: number; readonly pageHeight: number };
}

/** The visible rectangle of the scrolling column, in column coordinates. */
export interface ViewRect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/**
 * The raster for a page at (left, top) in the column, w × h CSS px, on a display of `dpr`: the
 * whole page while it takes no more than WHOLE_PAGE_VIEWS views' pixels; past that (high zoom),
 * only the part of it in and near the view, so that memory follows the screen and not the zoom.
 * Null when no part of such a page is near the view.
 */
export function rasterPlan(left: number, top: number, w: number, h: number, view: ViewRect, dpr: number): RasterPlan | null {
  const [rw, rh] = rasterSize(w, h, dpr);
  if (rw * rh <= WHOLE_PAGE_VIEWS * view.width * view.height * dpr * dpr) return { width: rw, height: rh };
  const margin = PART_MARGIN * view.height;
  const snap = (v: number, round: (x: number) => number, max: number) => Math.min(max, Math.max(0, round(v / PART_GRID) * PART_GRID));
  const x0 = snap(view.left - left, Math.floor, w);
  const x1 = snap(view.left + view.width - left, Math.ceil, w);
  const y0 = snap(view.top - margin - top, Math.floor, h);
  const y1 = snap(view.top + view.height + margin - top, Math.ceil, h);
  if (x1 <= x0 || y1 <= y0) return null;
  const pageWidth = Math.round(w * dpr);
  const pageHeight = Math.round(h * dpr);
  const px0 = Math.round(x0 * dpr);
  const py0 = Math.round(y0 * dpr);
  const px1 = Math.min(pageWidth, Math.round(x1 * dpr));
  const py1 = Math.min(pageHeight, Math.round(y1 * dpr));
  return { width: Math.max(1, px1 - px0), height: Math.max(1, py1 - py0), part: { left: px0, top: py0, pageWidth, pageHeight } };
}

export function samePlan(a: RasterPlan | null, b: RasterPlan | null): boolean {
  if (a === b) return true;
  if (!a || !b || a.width !== b.width || a.height !== b.height) return false;
  return a.part === b.part || (!!a.part && !!b.part && a.part.left === b.part.left && a.part.top === b.part.top && a.part.pageWidth === b.part.pageWidth);
}
