import { describe, expect, it } from 'vitest';
import type { PageText } from '../engine/types';
import { charNear, charUnder, rangeBoxes, rangeText, selectedRanges } from './textSelection';

/** Characters laid out on lines of fixed height, each 0.01 wide; generated[i] marks engine-made ones. */
function page(lines: string[], generated: number[] = []): PageText {
  const chars: string[] = [];
  const boxes: number[] = [];
  lines.forEach((line, row) => {
    [...line].forEach((ch, col) => {
      chars.push(ch);
      boxes.push(0.1 + col * 0.01, 0.1 + row * 0.05, 0.01, 0.03);
    });
    if (row < lines.length - 1) {
      chars.push('\r', '\n');
      boxes.push(0, 0, 0, 0, 0, 0, 0, 0);
    }
  });
  const gen = new Uint8Array(chars.length);
  for (const i of generated) gen[i] = 1;
  return { chars, boxes: Float32Array.from(boxes), generated: gen };
}

describe('text selection', () => {
  const text = page(['Hello world', '第二行'], []);

  it('finds the character under a point, and the nearest one off the text', () => {
    expect(charUnder(text, { x: 0.105, y: 0.11 })).toBe(0);
    expect(charUnder(text, { x: 0.5, y: 0.5 })).toBeUndefined();
    expect(charNear(text, { x: 0.9, y: 0.115 })).toBe(10);
  });

  it('paints one box per line of the range', () => {
    const boxes = rangeBoxes(text, 6, 14);
    expect(boxes).toHaveLength(2);
    expect(boxes[0].x).toBeCloseTo(0.16, 5);
    expect(boxes[1].w).toBeCloseTo(0.02, 5);
  });

  it('copies line breaks as \\n, in either direction of the selection', () => {
    expect(rangeText(text, 0, 15)).toBe('Hello world\n第二行');
    expect(rangeText(text, 15, 0)).toBe('Hello world\n第二行');
  });

  it('drops spaces the engine put between Chinese characters, keeps real ones and those beside Latin', () => {
    const cjk = page(['中 文 A B'], [1, 5]);
    // 中[gen ]文[ ]A[gen ]B: the generated space between 中 and 文 goes, the typed one and the one beside Latin stay.
    expect(rangeText(cjk, 0, 6)).toBe('中文 A B');
  });
});

describe('a selection over pages', () => {
  const lengths = [10, 0, 8, 5];
  const length = (p: number) => lengths[p];
  it.each([
    ['forward over pages: the start page from the anchor, pages between whole, the last up to the focus', { page: 0, anchor: 4, focusPage: 3, focus: 2 }, [[0, 4, 9], [2, 0, 7], [3, 0, 2]]],
    ['backward: the same ranges', { page: 3, anchor: 2, focusPage: 0, focus: 4 }, [[0, 4, 9], [2, 0, 7], [3, 0, 2]]],
    ['on one page, either way', { page: 2, anchor: 6, focusPage: 2, focus: 1 }, [[2, 1, 6]]],
  ])('%s', (_, sel, ranges) => {
    expect(selectedRanges(sel, length).map((r) => [r.page, r.from, r.to])).toEqual(ranges);
  });
});
