import { describe, expect, it } from 'vitest';
import { finishDrag, moveDrag, pointerFraction, startDrag, toggledTool, type PagePoint } from './annotations';

const p = (x: number, y: number): PagePoint => ({ x, y });

describe('highlight drag', () => {
  it('gives the same record whichever way the drag went', () => {
    const expected = { type: 'highlight', page: 2, color: '#FFE066' };
    const forward = finishDrag(startDrag('highlight', 2, p(0.2, 0.3)), p(0.5, 0.4));
    const backward = finishDrag(startDrag('highlight', 2, p(0.5, 0.4)), p(0.2, 0.3));
    for (const record of [forward, backward]) {
      expect(record).toMatchObject(expected);
      if (record?.type !== 'highlight') throw new Error('no highlight');
      expect([record.x, record.y, record.w, record.h].map((v) => +v.toFixed(9))).toEqual([0.2, 0.3, 0.3, 0.1]);
    }
  });

  it.each([
    ['exactly 0.01 wide', p(0, 0.5), p(0.01, 0.7), false],
    ['exactly 0.01 high', p(0.5, 0.01), p(0.7, 0), false],
    ['a click', p(0.5, 0.5), p(0.5, 0.5), false],
    ['just over 0.01 both ways', p(0.5, 0.5), p(0.5102, 0.4898), true],
    ['wide but flat', p(0.1, 0.5), p(0.9, 0.505), false],
  ])('%s', (_name, from, to, recorded) => {
    expect(finishDrag(startDrag('highlight', 0, from), to) !== undefined).toBe(recorded);
  });
});

describe('freehand drag', () => {
  it('keeps the start and every move on its page, not the release point', () => {
    let drag = startDrag('freehand', 1, p(0.1, 0.1));
    drag = moveDrag(drag, 1, p(0.2, 0.2));
    drag = moveDrag(drag, 0, p(0.9, 0.9)); // another page: ignored
    drag = moveDrag(drag, 1, p(0.3, 0.25));
    expect(finishDrag(drag, p(0.8, 0.8))).toEqual({
      type: 'freehand',
      page: 1,
      points: [p(0.1, 0.1), p(0.2, 0.2), p(0.3, 0.25)],
      color: '#FF3B30',
    });
  });

  it('records a click without movement as a one-point stroke', () => {
    expect(finishDrag(startDrag('freehand', 0, p(0.4, 0.4)), p(0.4, 0.4))).toMatchObject({ points: [p(0.4, 0.4)] });
  });
});

describe('pointer position', () => {
  it('is a fraction of the displayed page rectangle', () => {
    expect(pointerFraction({ left: 100, top: 50, width: 400, height: 200 }, 200, 150)).toEqual(p(0.25, 0.5));
  });
  it('stays finite for a collapsed rectangle', () => {
    expect(pointerFraction({ left: 0, top: 0, width: 0, height: 0 }, 5, 5)).toEqual(p(0, 0));
  });
});

it.each([
  ['none', 'highlight', 'highlight'],
  ['highlight', 'highlight', 'none'],
  ['highlight', 'freehand', 'freehand'],
  ['comment', 'comment', 'none'],
] as const)('tool %s, button %s → %s', (current, clicked, next) => {
  expect(toggledTool(current, clicked)).toBe(next);
});
