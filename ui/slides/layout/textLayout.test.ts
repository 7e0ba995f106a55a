import { describe, expect, it } from 'vitest';
import { fitText, measureTextWidth, measuringContext, wrapText } from './textLayout';

// jsdom has no 2D context, so these run on the estimate: 1 em per CJK code point, 0.56 otherwise.
describe('measuring without a canvas', () => {
  it('has no context and estimates widths per code point', () => {
    expect(measuringContext()).toBeNull();
    expect(measureTextWidth('中', 18, false)).toBe(18);
    expect(measureTextWidth('a', 18, false)).toBeCloseTo(10.08, 10);
    expect(measureTextWidth('😀', 10, true)).toBeCloseTo(1 * 10, 10);
  });
});

describe('wrapText', () => {
  const cases: Array<[string, string, number, string[]]> = [
    ['closing punctuation takes the previous character along', '一二三四。', 4, ['一二三', '四。']],
    ['an opening bracket moves to the next line', '甲（乙', 2, ['甲', '（乙']],
    ['Latin words break anywhere', 'presentation', 1.7, ['pre', 'sen', 'tat', 'ion']],
    ['a character wider than the line stands alone', '中中', 0.5, ['中', '中']],
    ['empty paragraphs give empty lines', '甲\n\n乙\n', 10, ['甲', '', '乙', '']],
    ['spaces are kept at both ends of lines', '一 二 三', 2, ['一 ', '二 ', '三']],
    ['an emoji before closing punctuation moves whole', '一二😀。', 3, ['一二', '😀。']],
    ['the carried line may be wider than the line', 'ab。', 1.2, ['a', 'b。']],
    ['each break carries at most one character', '一二。。', 2, ['一', '二', '。。']],
    ['a single-character line carries nothing', '一。', 1, ['一', '。']],
  ];
  it.each(cases)('%s', (_name, text, ems, lines) => {
    expect(wrapText(text, ems * 10, 10, false)).toEqual(lines);
  });
});

describe('fitText', () => {
  it('shrinks in steps of 0.92 until the lines fit', () => {
    // 20 CJK characters in a 100 pt line: 2 lines at 10 pt need 25 pt of height.
    const text = '中'.repeat(20);
    expect(fitText(text, 100, 25, 10, false, false)).toEqual({ lines: ['中'.repeat(10), '中'.repeat(10)], size: 10 });
    const fitted = fitText(text, 100, 24, 10, false, false);
    expect(fitted.size).toBeCloseTo(9.2, 12);
    expect(fitted.lines).toEqual(['中'.repeat(10), '中'.repeat(10)]);
  });

  it('stops at about 60.6 % of the start and keeps overflowing', () => {
    const fitted = fitText('中'.repeat(200), 100, 10, 18, false, false);
    expect(fitted.size).toBeCloseTo(10.914390024192, 12);
    expect(fitted.size).toBe(18 * 0.92 * 0.92 * 0.92 * 0.92 * 0.92 * 0.92);
  });

  const unchanged: Array<[string, string, number, boolean, string[]]> = [
    ['no wrap never breaks or shrinks', '中中中\n甲', 1, true, ['中中中', '甲']],
    ['white space only keeps its paragraphs', '  \n \u3000', 1, false, ['  ', ' \u3000']],
    ['a height of 0 turns shrinking off', '中中中', 0, false, ['中', '中', '中']],
  ];
  it.each(unchanged)('%s', (_name, text, maxHeight, noWrap, lines) => {
    expect(fitText(text, 20, maxHeight, 12, false, noWrap)).toEqual({ lines, size: 12 });
  });
});
