import { inflateSync } from 'node:zlib';
import { expect, it } from 'vitest';
import { pageImageOf, rgbOf } from './pageImage';

it('keeps red, green and blue of every pixel, in order, and nothing else', () => {
  expect([...rgbOf(new Uint8Array([1, 2, 3, 255, 4, 5, 6, 128, 7]))]).toEqual([1, 2, 3, 4, 5, 6]);
});

it('compresses to a zlib stream that inflates to the RGB rows', async () => {
  const rgba = new Uint8ClampedArray(3 * 2 * 4).map((_, i) => (i * 37) % 256);
  const image = await pageImageOf({ width: 3, height: 2, data: rgba });
  expect([image.width, image.height]).toEqual([3, 2]);
  expect([...inflateSync(image.data)]).toEqual([...rgbOf(rgba)]);
});
