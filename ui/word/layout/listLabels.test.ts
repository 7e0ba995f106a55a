import { describe, expect, it } from 'vitest';
import { formatListNumber, ListCounter, type LevelFormat } from './listLabels';

describe('formatListNumber', () => {
  it.each([
    [1994, 'upperRoman', 'MCMXCIV'],
    [4, 'lowerRoman', 'iv'],
    [27, 'lowerLetter', 'aa'],
    [28, 'upperLetter', 'BB'],
    [5, 'decimalZero', '05'],
    [12, 'decimalFullWidth', '１２'],
    [3, 'decimalEnclosedCircle', '③'],
    [10, 'chineseCounting', '十'],
    [11, 'chineseCounting', '十一'],
    [20, 'chineseCounting', '二十'],
    [101, 'chineseCountingThousand', '一百零一'],
    [110, 'chineseCountingThousand', '一百一十'],
    [1005, 'chineseCountingThousand', '一千零五'],
    [12, 'chineseLegalSimplified', '壹拾贰'],
    [1, 'ideographTraditional', '甲'],
    [11, 'ideographTraditional', '甲'],
    [2, 'ideographZodiac', '丑'],
    [3, 'ordinal', '3rd'],
    [7, 'none', ''],
    [7, 'someFutureFormat', '7'],
  ])('%i as %s → %s', (n, format, expected) => {
    expect(formatListNumber(n, format)).toBe(expected);
  });
});

describe('ListCounter', () => {
  const levels: LevelFormat[] = [
    { format: 'chineseCounting', text: '%1、', start: 1, legal: false },
    { format: 'decimal', text: '（%2）', start: 1, legal: false },
    { format: 'lowerLetter', text: '%1.%2.%3', start: 1, legal: true },
    { format: 'bullet', text: '\uf0b7', start: 1, legal: false },
  ];
  const of = (ilvl: number) => levels[ilvl];

  it('counts levels, restarts deeper ones, and keeps lists apart', () => {
    const counter = new ListCounter();
    const labels = [
      counter.label('1', 0, of),
      counter.label('1', 1, of),
      counter.label('1', 1, of),
      counter.label('1', 2, of),
      counter.label('2', 0, of),
      counter.label('1', 0, of),
      counter.label('1', 1, of),
      counter.label('1', 3, of),
    ];
    expect(labels).toEqual(['一、', '（1）', '（2）', '1.2.a', '一、', '二、', '（1）', '•']);
  });

  it('lets lists on one abstract list count on together, and restarts where a list sets its own start', () => {
    const counter = new ListCounter();
    const shared = (restartAt?: number) => (ilvl: number) => ({ ...levels[ilvl]!, counter: 'a', ...(restartAt ? { start: restartAt, restart: true } : {}) });
    const labels = [
      counter.label('1', 0, shared()),
      counter.label('2', 0, shared()),
      counter.label('3', 0, shared(5)),
      counter.label('3', 0, shared(5)),
      counter.label('2', 0, shared()),
    ];
    expect(labels).toEqual(['一、', '二、', '五、', '六、', '七、']);
  });
});
