import type { PdfAnnotation } from './annotations';
import { inkBounds, overlayFactor, overlayImageOf, unionBounds, type OverlayImage, type PixelBounds } from './overlayImage';
import { paintPageAnnotations, type PageSize } from './paintAnnotations';

// Rows read back at a time while looking for ink, so that the page's pixels are not copied whole.
const STRIP_ROWS = 256;

/**
 * The annotations of one page drawn exactly as the view draws them, only finer and on a
 * transparent page, cut down to the part that holds ink. None for a page without visible ones.
 */
export async function annotationOverlay(
  size: PageSize,
  page: number,
  annotations: readonly PdfAnnotation[],
): Promise<OverlayImage | undefined> {
  if (!annotations.some((a) => a.page === page)) return undefined;
  const factor = overlayFactor(size.width, size.height);
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(size.width * factor));
  canvas.height = Math.max(1, Math.round(size.height * factor));
  try {
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    if (!ctx) throw new Error('无法创建画布');
    // The page's fractions land on the same fractions of this canvas as of the view's.
    ctx.scale(canvas.width / size.width, canvas.height / size.height);
    paintPageAnnotations(ctx, size, page, annotations);

    let bounds: PixelBounds | undefined;
    for (let top = 0; top < canvas.height; top += STRIP_ROWS) {
      const rows = Math.min(STRIP_ROWS, canvas.height - top);
      const strip = inkBounds(ctx.getImageData(0, top, canvas.width, rows).data, canvas.width, rows);
      if (strip) bounds = unionBounds(bounds, { ...strip, top: strip.top + top, bottom: strip.bottom + top });
    }
    if (!bounds) return undefined;
    const { left, top, right, bottom } = bounds;
    const pixels = ctx.getImageData(left, top, right - left, bottom - top).data;
    return await overlayImageOf(pixels, bounds, canvas.width, canvas.height);
  } finally {
    canvas.width = 0;
    canvas.height = 0;
  }
}
