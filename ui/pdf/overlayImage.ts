import { MAX_PAGE_SIDE } from './pageScale';

/**
 * An image of a page's annotations for the PDF writer: the part of the page that holds ink,
 * transparent elsewhere. Colours and coverage are separate zlib streams (what FlateDecode reads).
 */
export interface OverlayImage {
  /** Where the image lies on the displayed page: fractions of its width and height, origin top-left. */
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  /** Pixels. */
  readonly width: number;
  readonly height: number;
  /** 8-bit RGB rows. */
  readonly rgb: Uint8Array;
  /** 8-bit coverage rows, 255 opaque. */
  readonly alpha: Uint8Array;
}

/** A rectangle of pixels, right and bottom exclusive. */
export interface PixelBounds {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

/** Overlay pixels per view canvas pixel: 4 per PDF unit (288 per inch) at the view's usual scale. */
export const OVERLAY_FACTOR = 2.5;
/** The overlay canvas is held uncompressed while it is drawn; a huge page gets a coarser one. */
export const MAX_OVERLAY_PIXELS = 2 ** 24;

/** How much finer than the view's canvas the overlay of a page of this canvas size is drawn. */
export function overlayFactor(width: number, height: number): number {
  const w = Math.abs(width);
  const h = Math.abs(height);
  if (!(w > 0 && h > 0) || !Number.isFinite(w * h)) return 1;
  return Math.min(OVERLAY_FACTOR, Math.sqrt(MAX_OVERLAY_PIXELS / (w * h)), MAX_PAGE_SIDE / Math.max(w, h));
}

/** The smallest rectangle holding every pixel that is not fully transparent, or none. */
export function inkBounds(rgba: Uint8ClampedArray | Uint8Array, width: number, height: number): PixelBounds | undefined {
  let left = width;
  let right = 0;
  let top = height;
  let bottom = 0;
  for (let y = 0; y < height; y++) {
    const row = y * width * 4;
    let first = -1;
    for (let x = 0; x < width; x++) {
      if (rgba[row + x * 4 + 3] !== 0) {
        first = x;
        break;
      }
    }
    if (first < 0) continue;
    let last = first;
    for (let x = width - 1; x > first; x--) {
      if (rgba[row + x * 4 + 3] !== 0) {
        last = x;
        break;
      }
    }
    left = Math.min(left, first);
    right = Math.max(right, last + 1);
    top = Math.min(top, y);
    bottom = y + 1;
  }
  return bottom > top ? { left, top, right, bottom } : undefined;
}

/** The union of two bounds, either of which may be missing. */
export function unionBounds(a: PixelBounds | undefined, b: PixelBounds | undefined): PixelBounds | undefined {
  if (!a || !b) return a ?? b;
  return {
    left: Math.min(a.left, b.left),
    top: Math.min(a.top, b.top),
    right: Math.max(a.right, b.right),
    bottom: Math.max(a.bottom, b.bottom),
  };
}

/** Splits RGBA pixels (not premultiplied, as a canvas gives them) into colour and coverage planes. */
export function splitChannels(rgba: Uint8ClampedArray | Uint8Array): { rgb: Uint8Array<ArrayBuffer>; alpha: Uint8Array<ArrayBuffer> } {
  const pixels = Math.floor(rgba.length / 4);
  const rgb = new Uint8Array(pixels * 3);
  const alpha = new Uint8Array(pixels);
  for (let p = 0, i = 0, o = 0; p < pixels; p++, i += 4, o += 3) {
    rgb[o] = rgba[i];
    rgb[o + 1] = rgba[i + 1];
    rgb[o + 2] = rgba[i + 2];
    alpha[p] = rgba[i + 3];
  }
  return { rgb, alpha };
}

/** zlib-compresses with the platform's own compressor. */
export async function deflate(bytes: Uint8Array<ArrayBuffer>): Promise<Uint8Array> {
  const zlib = new CompressionStream('deflate');
  const writer = zlib.writable.getWriter();
  // A failure here also fails the readable side, which is what is awaited.
  writer.write(bytes).catch(() => undefined);
  writer.close().catch(() => undefined);
  return new Uint8Array(await new Response(zlib.readable).arrayBuffer());
}

/**
 * The overlay image of the pixels inside `bounds` of a canvas `canvasWidth` × `canvasHeight`
 * that covers the whole displayed page; `rgba` holds exactly the pixels inside `bounds`.
 */
export async function overlayImageOf(
  rgba: Uint8ClampedArray | Uint8Array,
  bounds: PixelBounds,
  canvasWidth: number,
  canvasHeight: number,
): Promise<OverlayImage> {
  const { rgb, alpha } = splitChannels(rgba);
  const width = bounds.right - bounds.left;
  const height = bounds.bottom - bounds.top;
  return {
    x: bounds.left / canvasWidth,
    y: bounds.top / canvasHeight,
    w: width / canvasWidth,
    h: height / canvasHeight,
    width,
    height,
    rgb: await deflate(rgb),
    alpha: await deflate(alpha),
  };
}
