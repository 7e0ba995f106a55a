import { inflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { MAX_OVERLAY_PIXELS, inkBounds, overlayFactor, overlayImageOf } from './overlayImage';
import { MAX_PAGE_SIDE } from './pageScale';

/** A transparent RGBA image with the given pixels set to `rgba`. */
function image(width: number, height: number, inked: [number, number][], rgba = [255, 224, 102, 102]) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (const [x, y] of inked) data.set(rgba, (y * width + x) * 4);
  return data;
}

describe('ink bounds', () => {
  it.each([
    ['nothing drawn', [], undefined],
    ['one pixel', [[2, 1]], { left: 2, top: 1, right: 3, bottom: 2 }],
    ['the corners', [[0, 0], [4, 3]], { left: 0, top: 0, right: 5, bottom: 4 }],
    ['a diagonal, widest below', [[3, 0], [1, 2], [4, 2]], { left: 1, top: 0, right: 5, bottom: 3 }],
  ] as const)('%s', (_name, inked, expected) => {
    expect(inkBounds(image(5, 4, inked.map(([x, y]) => [x, y])), 5, 4)).toEqual(expected);
  });

  it('goes by coverage alone: colour under full transparency is no ink', () => {
    expect(inkBounds(image(3, 3, [[1, 1]], [0, 0, 0, 0]).fill(200, 0, 3), 3, 3)).toBeUndefined();
    expect(inkBounds(image(3, 3, [[1, 1]], [0, 0, 0, 1]), 3, 3)).toEqual({ left: 1, top: 1, right: 2, bottom: 2 });
  });
});

it('an overlay keeps colour and coverage of each pixel as zlib planes, placed by fractions of the page', async () => {
  const rgba = new Uint8ClampedArray([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24]);
  const overlay = await overlayImageOf(rgba, { left: 10, top: 20, right: 13, bottom: 22 }, 100, 200);
  expect([overlay.x, overlay.y, overlay.w, overlay.h, overlay.width, overlay.height]).toEqual([0.1, 0.1, 0.03, 0.01, 3, 2]);
  expect([...inflateSync(overlay.rgb)]).toEqual([1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 23]);
  expect([...inflateSync(overlay.alpha)]).toEqual([4, 8, 12, 16, 20, 24]);
});

describe('overlay resolution', () => {
  it.each([
    ['a Letter page at the view scale', 979.2, 1267.2, 2.5],
    ['a view canvas of nothing', 0, 0, 1],
    ['an A0 page at the view scale', 3814.4, 5392, Math.sqrt(MAX_OVERLAY_PIXELS / (3814.4 * 5392))],
    ['a long strip', 16384, 82, 1],
  ])('%s', (_name, w, h, factor) => {
    expect(overlayFactor(w, h)).toBeCloseTo(factor, 9);
    expect(w * h * overlayFactor(w, h) ** 2).toBeLessThanOrEqual(MAX_OVERLAY_PIXELS + 1);
    expect(Math.max(w, h) * overlayFactor(w, h)).toBeLessThanOrEqual(MAX_PAGE_SIDE);
  });
});
