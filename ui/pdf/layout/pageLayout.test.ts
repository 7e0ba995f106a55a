import { describe, expect, it } from 'vitest';
import { fitPageZoom, fitWidthZoom, layoutColumn, pagesInView, positionOf, rasterPlan, rasterSize, spotAt, steppedZoom, MAX_RASTER_PIXELS } from './pageLayout';

const letter = { width: 612, height: 792 };
const landscape = { width: 792, height: 612 };

describe('column layout', () => {
  const layout = layoutColumn([letter, landscape, letter], 1);

  it('stacks pages 16 px apart at 96 px per inch', () => {
    expect(layout.widths).toEqual([816, 1056, 816]);
    expect(layout.tops).toEqual([16, 16 + 1056 + 16, 16 + 1056 + 16 + 816 + 16]);
    expect(layout.width).toBe(1056 + 32);
  });

  it.each([
    [0, 100, [0, 0]],
    [1000, 200, [0, 1]],
    [1080, 10, [1, 1]],
    [5000, 100, [2, 2]],
  ])('from %d, %d px tall, shows pages %j', (top, height, expected) => {
    expect(pagesInView(layout, top, height)).toEqual(expected);
  });

  it('finds a spot again at another zoom', () => {
    const spot = spotAt(layout, 1200, 600, 1500);
    expect(spot.page).toBe(1);
    const bigger = layoutColumn([letter, landscape, letter], 2);
    const at = positionOf(bigger, 1200, spot);
    expect(spotAt(bigger, 1200, at.x, at.y)).toEqual({ page: 1, fx: expect.closeTo(spot.fx, 9), fy: expect.closeTo(spot.fy, 9) });
  });
});

describe('zoom', () => {
  it('fits the widest page, capped at the natural size by default', () => {
    expect(fitWidthZoom([letter], 2000, 1)).toBe(1);
    expect(fitWidthZoom([letter], 2000)).toBeCloseTo((2000 - 32) / 816, 9);
    expect(fitWidthZoom([letter], 600, 1)).toBeCloseTo((600 - 32) / 816, 9);
    expect(fitPageZoom(letter, 2000, 800)).toBeCloseTo((800 - 32) / 1056, 9);
  });

  it('steps through the menu values and stops at its ends', () => {
    expect(steppedZoom(1, 1)).toBe(1.1);
    expect(steppedZoom(1.05, -1)).toBe(1);
    expect(steppedZoom(4, 1)).toBe(4);
    expect(steppedZoom(0.5, -1)).toBe(0.5);
  });
});

describe('raster size', () => {
  it('is the shown size times the pixel ratio', () => {
    expect(rasterSize(816, 1056, 2)).toEqual([1632, 2112]);
  });

  it('never asks for more than the pixel budget', () => {
    const [w, h] = rasterSize(816 * 4, 1056 * 4, 2);
    expect(w * h).toBeLessThanOrEqual(MAX_RASTER_PIXELS * 1.001);
    expect(w / h).toBeCloseTo(816 / 1056, 2);
  });
});

describe('raster plan', () => {
  const view = { left: 0, top: 3000, width: 1280, height: 900 };
  it('draws a page whole while it is about the size of the view', () => {
    expect(rasterPlan(232, 2500, 816, 1056, view, 2)).toEqual({ width: 1632, height: 2112 });
  });

  it('past that, draws only the part in and near the view, sharp, on a coarse grid', () => {
    // A letter page at 200 %: 1632 × 2112 CSS px, its top 1000 px above the view's.
    const plan = rasterPlan(0, 2000, 1632, 2112, view, 1)!;
    // Vertically: from 1000 − 225 (a quarter view above) down to the grid, to 1000 + 900 + 225 up to it.
    expect(plan.part).toEqual({ left: 0, top: 768, pageWidth: 1632, pageHeight: 2112 });
    expect([plan.width, plan.height]).toEqual([1280, 2112 - 768]);
    // A page far from the view gets no raster at all, and the part's pixels stay within a few views at any zoom.
    expect(rasterPlan(0, 9000, 1632, 2112, view, 1)).toBeNull();
    const huge = rasterPlan(0, 0, 816 * 4, 1056 * 4, { ...view, top: 1500 }, 2)!;
    expect(huge.part!.pageWidth).toBe(816 * 4 * 2);
    expect(huge.width * huge.height).toBeLessThan(3 * 1280 * 900 * 4);
  });
});
