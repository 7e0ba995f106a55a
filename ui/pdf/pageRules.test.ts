import { describe, expect, it } from 'vitest';
import { annotatedFileName } from './outputName';
import { displayedBox, imagePlacement, partPlacement, quarterTurn, type Box } from './pagePlacement';
import { pageScale } from './pageScale';
import { promptPosition } from './promptPosition';
import { trimText } from '../frame/trimText';

it.each([
  ['合同.PDF', '合同_annotated.pdf'],
  ['report.pdf', 'report_annotated.pdf'],
  ['Mixed.Pdf', 'Mixed_annotated.pdf'],
  ['twice.pdf.pdf', 'twice.pdf_annotated.pdf'],
  ['a.pdf.txt.pdf', 'a.pdf.txt_annotated.pdf'],
])('annotated copy of %s is named %s', (name, expected) => {
  expect(annotatedFileName(name)).toBe(expected);
});

describe('comment prompt position', () => {
  it.each([
    ['well inside', 100, 100, { left: 100, top: 100 }],
    ['near the bottom-right corner', 1190, 790, { left: 860, top: 740 }],
    ['right edge only', 1000, 300, { left: 860, top: 300 }],
    ['bottom edge only', 300, 760, { left: 300, top: 740 }],
  ])('%s', (_name, x, y, expected) => {
    expect(promptPosition(x, y, 1200, 800)).toEqual(expected);
  });
});

it.each([
  ['\u3000\u00A0 批注 \u2003\n', '批注'],
  ['\uFEFFa b\u202F', 'a b'],
  ['\u3000 \t', ''],
])('trimText(%j) = %j', (text, expected) => {
  expect(trimText(text)).toBe(expected);
});

describe('image placement on the page', () => {
  // Where image corners land in page space, for an image drawn at (x, y), turned counter-clockwise about it.
  function corner(place: ReturnType<typeof imagePlacement>, u: number, v: number) {
    const r = (place.rotate * Math.PI) / 180;
    const [a, b] = [u * place.width, v * place.height];
    return [Math.round(place.x + a * Math.cos(r) - b * Math.sin(r)), Math.round(place.y + a * Math.sin(r) + b * Math.cos(r))];
  }
  const area: Box = { x: 50, y: 100, width: 400, height: 600 };

  // The page-space point that a viewer turning the page clockwise by /Rotate shows at the top-left.
  it.each([
    [0, [50, 700], [450, 100]],
    [90, [50, 100], [450, 700]],
    [180, [450, 100], [50, 700]],
    [270, [450, 700], [50, 100]],
    [-90, [450, 700], [50, 100]],
    [450, [50, 100], [450, 700]],
  ])('/Rotate %i puts the image top-left at %j and bottom-right at %j', (rotate, topLeft, bottomRight) => {
    const place = imagePlacement(area, rotate);
    expect(corner(place, 0, 1)).toEqual(topLeft);
    expect(corner(place, 1, 0)).toEqual(bottomRight);
  });

  // An image of part of the page must land where that part of the whole page's image lands.
  it.each([0, 90, 180, 270])('a part of the page under /Rotate %i lands inside the whole image', (rotate) => {
    const whole = imagePlacement(area, rotate);
    const part = { x: 0.25, y: 0.1, w: 0.5, h: 0.3 };
    const placed = partPlacement(whole, part);
    expect(corner(placed, 0, 1)).toEqual(corner(whole, part.x, 1 - part.y));
    expect(corner(placed, 1, 0)).toEqual(corner(whole, part.x + part.w, 1 - part.y - part.h));
  });

  it.each([
    ['crop box inside the media box', { x: 50, y: 100, width: 400, height: 600 }, { x: 50, y: 100, width: 400, height: 600 }],
    ['crop box past the media box', { x: -10, y: 700, width: 200, height: 200 }, { x: 0, y: 700, width: 190, height: 92 }],
    ['crop box outside the media box', { x: 700, y: 0, width: 10, height: 10 }, { x: 0, y: 0, width: 612, height: 792 }],
    ['corners given the other way round', { x: 450, y: 700, width: -400, height: -600 }, { x: 50, y: 100, width: 400, height: 600 }],
  ])('displayed area: %s', (_name, crop, expected) => {
    expect(displayedBox(crop, { x: 0, y: 0, width: 612, height: 792 })).toEqual(expected);
  });

  it.each([
    [0, 0], [90, 90], [-90, 270], [540, 180], [45, 0], [Number.NaN, 0],
  ])('quarterTurn(%d) = %d', (rotate, turn) => {
    expect(quarterTurn(rotate)).toBe(turn);
  });
});

describe('page scale', () => {
  it.each([
    ['Letter', 612, 792, 1.6],
    ['A0', 2384, 3370, 1.6],
    ['a 200-inch square', 14400, 14400, Math.sqrt(2 ** 25) / 14400],
    ['a long strip', 20000, 100, 16384 / 20000],
    ['an empty box', 0, 0, 1.6],
  ])('%s', (_name, w, h, scale) => {
    expect(pageScale(w, h)).toBeCloseTo(scale, 9);
    expect(w * h * pageScale(w, h) ** 2).toBeLessThanOrEqual(2 ** 25 + 1);
  });
});
