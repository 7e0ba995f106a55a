import { describe, expect, it } from 'vitest';
import type { RunStyle, TextBody, TextParagraph } from '../model';
import { autoNumberText } from './autoNumber';
import { breakAllowed } from './lineBreaking';
import { layoutTextBody, type LaidText } from './textBlock';
import { wrapText } from './textLayout';

// jsdom has no canvas: widths are estimated (CJK 1 em, anything else 0.56 em) and a line is
// 1.2 × its size (0.95 above the baseline, 0.25 below).
const EMU = 12700;

const style = (size = 1000, extra: Partial<RunStyle> = {}): RunStyle => ({
  size, bold: false, italic: false, underline: false, strike: false, color: '#000000', font: '', eaFont: '', baseline: 0, ...extra,
});

function paragraph(text: string | string[], extra: Partial<TextParagraph> = {}): TextParagraph {
  const texts = Array.isArray(text) ? text : [text];
  return {
    runs: texts.map((t) => ({ text: t, run: -1, style: style() })),
    align: 'left', marL: 0, indent: 0, level: 0, bullet: null,
    lineSpacing: { pct: null, pts: null }, spaceBefore: { pct: null, pts: null }, spaceAfter: { pct: null, pts: null },
    endStyle: style(), ...extra,
  };
}

function body(paragraphs: TextParagraph[], extra: Partial<TextBody> = {}): TextBody {
  return {
    paragraphs, insets: { l: 0, t: 0, r: 0, b: 0 }, anchor: 't', anchorCenter: false, wrap: true, vertical: 'horz',
    columns: 1, columnGap: 0, fontScale: 1, spacingReduction: 0, shrinkToFit: false, ...extra,
  };
}

const lineTexts = (laid: LaidText) => laid.lines.map((l) => l.fragments.map((f) => f.text).join(''));

describe('line breaking by script', () => {
  it.each([
    ['Latin breaks between words, the space staying on the line', 'known issues quickly fixed', 5, ['known ', 'issues ', 'quickly ', 'fixed']],
    ['a hyphen is a break opportunity', 'well-known words', 4, ['well-', 'known ', 'words']],
    ['CJK breaks between any two characters', '一二三四五六', 3, ['一二三', '四五六']],
    ['closing punctuation never starts a line', '一二三。四', 3, ['一二', '三。四']],
    ['mixed text breaks at spaces and around CJK', '中文 English 中文', 5, ['中文 ', 'English ', '中文']],
    ['a word longer than the line is cut only then', 'a supercalifragilistic b', 4, ['a ', 'superca', 'lifragi', 'listic ', 'b']],
  ])('%s', (_name, text, ems, lines) => {
    expect(wrapText(text, ems * 10, 10, false)).toEqual(lines);
  });

  it.each([
    ['a', 'b', false],
    [' ', 'b', true],
    ['a', ' ', false],
    ['中', 'a', true],
    ['a', '中', true],
    ['中', '。', false],
    ['（', '中', false],
    ['-', 'b', true],
    ['-', '1', true],
    ['\u00a0', 'b', false],
  ])('between %j and %j a break is allowed: %s', (prev, next, allowed) => {
    expect(breakAllowed(prev, next)).toBe(allowed);
  });
});

describe('laying out a text body', () => {
  const box = { x: 0, y: 0, w: 100, h: 100 };

  it('keeps each run\'s size and places runs one after another', () => {
    const p = paragraph(['大', 'small']);
    p.runs[0].style = style(2000);
    const laid = layoutTextBody(body([p]), box, []);
    const [big, small] = laid.lines[0].fragments;
    expect([big.size, small.size]).toEqual([20, 10]);
    expect(small.x).toBeCloseTo(big.x + 20, 6);
    // The line's height comes from its largest run.
    expect(laid.lines[0].baseline).toBeCloseTo(0.95 * 20, 6);
  });

  it.each([
    ['left', 0],
    ['center', 45],
    ['right', 90],
  ] as const)('aligns a line %s', (align, x) => {
    const laid = layoutTextBody(body([paragraph('一', { align })]), box, []);
    expect(laid.lines[0].fragments[0].x).toBeCloseTo(x, 6);
  });

  it('hangs a bullet in the indent and numbers paragraphs from startAt, restarting after a lower level', () => {
    const numbered = (text: string, level = 0) =>
      paragraph(text, { level, marL: 20 * EMU, indent: -20 * EMU, bullet: { char: 'arabicPeriod', auto: true, startAt: 3, font: '', color: '#FF0000', sizePct: 1, sizePts: null } });
    const laid = layoutTextBody(body([numbered('甲'), numbered('乙'), numbered('丙', 1), numbered('丁'), paragraph('戊'), numbered('己')]), box, []);
    const bullets = laid.lines.map((l) => (l.fragments[0].run === -1 ? l.fragments[0].text : null));
    expect(bullets).toEqual(['3.', '4.', '3.', '5.', null, '3.']);
    const [bullet, text] = laid.lines[0].fragments;
    expect([bullet.x, bullet.style.color, text.x]).toEqual([0, '#FF0000', 20]);
  });

  it('takes rewritten texts by their run index', () => {
    const p = paragraph('旧');
    p.runs[0].run = 0;
    expect(lineTexts(layoutTextBody(body([p]), box, ['新文字']))).toEqual(['新文字']);
  });

  it.each([
    ['top', 't', 0],
    ['middle', 'ctr', 44],
    ['bottom', 'b', 88],
  ] as const)('anchors a one-line block at the %s', (_name, anchor, top) => {
    const laid = layoutTextBody(body([paragraph('一')], { anchor }), box, []);
    expect(laid.lines[0].baseline - 9.5).toBeCloseTo(top, 6);
  });

  it('applies line spacing in percent and points, and space before and after paragraphs', () => {
    const laid = layoutTextBody(
      body([
        paragraph('一', { lineSpacing: { pct: 1.5, pts: null }, spaceAfter: { pct: null, pts: 6 } }),
        paragraph('二', { lineSpacing: { pct: null, pts: 30 }, spaceBefore: { pct: null, pts: 4 } }),
      ]),
      box,
      [],
    );
    // 12 × 1.5 = 18 for the first line, then 6 + 4 of spacing, then a 30 pt line.
    expect(laid.height).toBeCloseTo(18 + 6 + 4 + 30, 6);
  });
});

describe('autofit', () => {
  const many = Array.from({ length: 12 }, (_, i) => paragraph(`第${i}行`));
  const box = { x: 0, y: 0, w: 100, h: 60 };

  it('applies a stored font scale and spacing reduction', () => {
    const laid = layoutTextBody(body([paragraph('一'), paragraph('二')], { fontScale: 0.5, spacingReduction: 0.2, shrinkToFit: true }), box, []);
    expect(laid.scale).toBe(0.5);
    expect(laid.lines[0].fragments[0].size).toBe(5);
    // Single spacing less 20 %: 6 × 0.8.
    expect(laid.lines[1].baseline - laid.lines[0].baseline).toBeCloseTo(4.8, 6);
  });

  it('shrinks text that overflows until it fits, where the body asks for it', () => {
    const laid = layoutTextBody(body(many, { shrinkToFit: true }), box, []);
    expect(laid.height).toBeLessThanOrEqual(60.5);
    expect(laid.scale).toBeGreaterThan(0.3);
    expect(laid.scale).toBeLessThan(0.5);
  });

  it('leaves text alone that fits, or whose body does not ask', () => {
    expect(layoutTextBody(body([paragraph('一')], { shrinkToFit: true }), box, []).scale).toBe(1);
    expect(layoutTextBody(body(many), box, []).height).toBeCloseTo(12 * 12, 6);
  });
});

describe('automatic numbers', () => {
  it.each([
    ['arabicPeriod', 3, '3.'],
    ['arabicParenR', 12, '12)'],
    ['romanUcPeriod', 14, 'XIV.'],
    ['romanLcParenBoth', 4, '(iv)'],
    ['alphaLcParenR', 28, 'bb)'],
    ['alphaUcPeriod', 1, 'A.'],
    ['circleNumDbPlain', 3, '③'],
    ['circleNumDbPlain', 25, '㉕'],
    ['ea1ChsPeriod', 21, '二十一.'],
    ['ea1ChsPlain', 10, '十'],
    ['arabicDbPeriod', 7, '７．'],
    ['unknownScheme', 2, '2.'],
  ])('%s number %i is %s', (scheme, n, text) => {
    expect(autoNumberText(scheme, n)).toBe(text);
  });
});
