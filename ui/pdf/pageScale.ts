/** Canvas pixels per PDF unit (115.2 per inch), whatever the window or the display density. */
export const RENDER_SCALE = 1.6;

// A page raster is held in memory uncompressed; a crafted page size must not claim gigabytes.
// These bounds leave every real paper size up to A0 at the full scale.
export const MAX_PAGE_PIXELS = 2 ** 25;
export const MAX_PAGE_SIDE = 16384;

/** The scale for a page of the given size in PDF units: RENDER_SCALE, or less for a page too large to hold. */
export function pageScale(width: number, height: number): number {
  const w = Math.abs(width) * RENDER_SCALE;
  const h = Math.abs(height) * RENDER_SCALE;
  if (!(w > 0 && h > 0) || !Number.isFinite(w * h)) return RENDER_SCALE;
  const shrink = Math.min(1, Math.sqrt(MAX_PAGE_PIXELS / (w * h)), MAX_PAGE_SIDE / Math.max(w, h));
  return RENDER_SCALE * shrink;
}
