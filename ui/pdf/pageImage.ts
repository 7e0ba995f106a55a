/** A page image ready for the PDF writer: 8-bit RGB rows, zlib-compressed (what FlateDecode reads). */
export interface PageImage {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8Array;
}

/** Drops the alpha channel: page rasters are opaque (the engine paints a white background first). */
export function rgbOf(rgba: Uint8ClampedArray | Uint8Array): Uint8Array<ArrayBuffer> {
  const pixels = Math.floor(rgba.length / 4);
  const rgb = new Uint8Array(pixels * 3);
  for (let i = 0, o = 0, p = 0; p < pixels; p++, i += 4, o += 3) {
    rgb[o] = rgba[i];
    rgb[o + 1] = rgba[i + 1];
    rgb[o + 2] = rgba[i + 2];
  }
  return rgb;
}

/**
 * Compresses the pixels with the browser's own zlib, the same lossless compression a PNG holds,
 * without building a PNG that the writer would only have to take apart again.
 */
export async function pageImageOf(image: { width: number; height: number; data: Uint8ClampedArray }): Promise<PageImage> {
  const zlib = new CompressionStream('deflate');
  const writer = zlib.writable.getWriter();
  // A failure here also fails the readable side, which is what is awaited.
  writer.write(rgbOf(image.data)).catch(() => undefined);
  writer.close().catch(() => undefined);
  const data = new Uint8Array(await new Response(zlib.readable).arrayBuffer());
  return { width: image.width, height: image.height, data };
}
