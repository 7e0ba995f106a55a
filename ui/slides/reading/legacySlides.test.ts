import { describe, expect, it } from 'vitest';
import { cutLine, legacySlides } from './legacySlides';

describe('cutting legacy lines', () => {
  const lengths = (line: string) => cutLine(line).map((piece) => piece.length);
  it.each([
    ['a line of 100 into 46, 46 and 8', 'x'.repeat(100), [46, 46, 8]],
    ['a line of 46 stays whole', '中'.repeat(46), [46]],
    ['a line of 47 leaves a rest of one', '中'.repeat(47), [46, 1]],
    ['an empty line stays', '', [0]],
    // Lengths are UTF-16 code units: 23 emoji fill one piece, a 24th starts the next.
    ['23 emoji are one piece', '😀'.repeat(23), [46]],
    ['24 emoji are two', '😀'.repeat(24), [46, 2]],
  ])('%s', (_name, line, expected) => {
    expect(lengths(line)).toEqual(expected);
  });

  it('keeps every code unit in order, even where a cut falls inside a surrogate pair', () => {
    const line = 'a' + '😀'.repeat(30);
    const pieces = cutLine(line);
    expect(pieces.join('')).toBe(line);
    expect(pieces[0].charCodeAt(45)).toBe(0xd83d);
  });
});

describe('legacy slides', () => {
  const W = 9144000;
  const H = 6858000;
  const read = (...slides: string[][]) => legacySlides({ W, H, slides });

  it('sets the lines as one block with a half-inch margin, centred, white, with no texts to replace', () => {
    const [slide] = read(['标题', '正文']);
    expect(slide).toEqual({
      W, H, bgColor: '#FFFFFF', bgImg: '', runs: [], runSources: [],
      shapes: [{
        x: 457200, y: 457200, cx: W - 914400, cy: H - 914400, isPic: false, lines: ['标题', '正文'], color: '#1A2233',
        fontSize: 1800, bold: false, align: 'left', img: '', fill: null, rounded: false,
      }],
    });
    expect(slide.shapes[0].anchor).toBeUndefined();
  });

  it('sets a slide of more than 20 pieces at 14 pt, counting the pieces of cut lines', () => {
    const size = (lines: string[]) => read(lines).at(0)!.shapes[0].fontSize;
    expect(size(Array(20).fill('行'))).toBe(1800);
    expect(size(Array(21).fill('行'))).toBe(1400);
    expect(size([...Array(19).fill('行'), 'x'.repeat(47)])).toBe(1400);
  });

  it('gives a slide without lines no shapes', () => {
    expect(read([], ['甲']).map((s) => s.shapes.length)).toEqual([0, 1]);
  });
});
