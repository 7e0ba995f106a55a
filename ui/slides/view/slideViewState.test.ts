import { describe, expect, it } from 'vitest';
import type { Slide } from '../model';
import { anchorAtClick, commentsOn, nextIndex, pageNumber, previousIndex, withRunText } from './slideViewState';

describe('paging', () => {
  it('stays at the ends: three slides from the second, twice back and twice on', () => {
    expect(previousIndex(previousIndex(1))).toBe(0);
    expect(nextIndex(nextIndex(1, 3), 3)).toBe(2);
    expect(pageNumber(1, 3)).toBe(2);
  });

  it('goes nowhere and shows page 0 without slides', () => {
    expect([previousIndex(0), nextIndex(0, 0), pageNumber(0, 0)]).toEqual([0, 0, 0]);
  });
});

describe('rewriting a text', () => {
  it('replaces one entry of one slide with copies, leaving the other slides as they were', () => {
    const slide = (runs: string[]): Slide => ({ W: 1, H: 1, bgColor: '#fff', bgImg: '', shapes: [], runs, runSources: runs.map((_, i) => i) });
    const before = [slide(['甲', '乙']), slide(['丙'])];
    const after = withRunText(before, 0, 1, '新\n两行');
    expect(after.map((s) => s.runs)).toEqual([['甲', '新\n两行'], ['丙']]);
    expect(before[0].runs).toEqual(['甲', '乙']);
    expect(after[1]).toBe(before[1]);
    expect(after[0].shapes).toBe(before[0].shapes);
  });
});

describe('comments', () => {
  it('anchors at the click as fractions of the container and shows only the current slide\'s', () => {
    expect(anchorAtClick(150, 120, { left: 100, top: 100, width: 200, height: 80 })).toEqual({ x: 150, y: 120, nx: 0.25, ny: 0.25 });
    const comments = [1, 2, 1].map((page, i) => ({ page, x: 0, y: 0, text: String(i) }));
    expect(commentsOn(comments, 1).map((c) => c.text)).toEqual(['0', '2']);
  });
});
