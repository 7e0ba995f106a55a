import { describe, expect, it } from 'vitest';
import { presetTextRect } from './presetTextRect';

const box = { x: 10, y: 20, w: 200, h: 100 };
const edges = (preset: string, adjust: Record<string, number> = {}) => {
  const r = presetTextRect({ preset, adjust }, box);
  return [r.x - box.x, r.y - box.y, r.x + r.w - box.x, r.y + r.h - box.y].map((v) => Number(v.toFixed(2)));
};

describe('preset text rectangles', () => {
  it.each([
    ['rect', {}, [0, 0, 200, 100]],
    ['custom', {}, [0, 0, 200, 100]],
    ['unknownPreset', {}, [0, 0, 200, 100]],
    // Inside the curve: the square inscribed at 45°.
    ['ellipse', {}, [29.29, 14.64, 170.71, 85.36]],
    // The default corner (16.667 % of the shorter side) less its arc.
    ['roundRect', {}, [4.88, 4.88, 195.12, 95.12]],
    // The lower half, between the midpoints of the sides.
    ['triangle', {}, [50, 50, 150, 100]],
    ['triangle', { adj: 0 }, [0, 50, 100, 100]],
    ['diamond', {}, [50, 25, 150, 75]],
    // The shaft and the head as far as the shaft's width reaches.
    ['rightArrow', {}, [0, 25, 175, 75]],
    ['leftArrow', {}, [25, 25, 200, 75]],
  ] as const)('%s %o lays text in %o', (preset, adjust, expected) => {
    expect(edges(preset, adjust)).toEqual(expected);
  });

  it('keeps the box when the adjustments leave no room', () => {
    expect(edges('chevron', { adj: 100000 })).toEqual([0, 0, 200, 100]);
  });
});
