import { describe, expect, it } from 'vitest';
import { rowWindow } from './gridWindow';

describe('rowWindow', () => {
  // View 600 px high over rows 30 px apart that start 16 px into the scrolled content.
  it.each([
    ['at the top', 0, 10_000, false, { start: 0, end: 60 }],
    ['in the middle', 16 + 30 * 5000, 10_000, false, { start: 4960, end: 5060 }],
    ['at the very end', 16 + 30 * 9980, 10_000, false, { start: 9940, end: 10_000 }],
    ['over fewer rows than the view holds', 0, 7, false, { start: 0, end: 7 }],
    ['past the end of a shortened sheet', 16 + 30 * 9980, 50, false, { start: 50, end: 50 }],
    ['at the top, before the first paint (rows in view only)', 0, 10_000, true, { start: 0, end: 20 }],
    ['in the middle, rows in view only', 16 + 30 * 5000 + 7, 10_000, true, { start: 5000, end: 5021 }],
  ])('%s', (_, scrollTop, rowCount, seenOnly, expected) => {
    const shown = rowWindow(scrollTop, 600, 16, 30, rowCount, seenOnly);
    expect(shown).toStrictEqual(expected);
    // Whatever is in view is drawn.
    const firstSeen = Math.floor(Math.max(0, scrollTop - 16) / 30);
    const lastSeen = Math.min(rowCount, Math.ceil((scrollTop - 16 + 600) / 30));
    if (firstSeen < rowCount) expect([shown.start <= firstSeen, shown.end >= lastSeen]).toStrictEqual([true, true]);
  });
});
