import { describe, expect, it } from 'vitest';
import { inputFromText } from './cellInput';
import { shownText } from '../reading/shownText';
import { recordChange, redo, startHistory, undo } from './editHistory';

describe('typed texts become values', () => {
  it.each([
    ['42', { value: 42 }],
    ['=SUM(A1:A3)', { value: null, formula: 'SUM(A1:A3)' }],
    ['=', { value: '=' }],
    ['12.5%', { value: 0.125, format: '0.0%' }],
    ['50%', { value: 0.5, format: '0%' }],
    ['2024-02-29', { value: 45351, format: 'yyyy-mm-dd' }],
    ['2024/2/29', { value: 45351, format: 'yyyy/m/d' }],
    ['2023-02-29', { value: '2023-02-29' }],
    ['1900-01-01', { value: 1, format: 'yyyy-mm-dd' }],
    ['1,234.50', { value: 1234.5, format: '#,##0.00' }],
    ['1,23', { value: '1,23' }],
    ['13:45', { value: 0.5729166666666666, format: 'h:mm' }],
    ['9:05:30', { value: 0.37881944444444443, format: 'h:mm:ss' }],
    ['2024-02-29 13:45', { value: 45351.572916666664, format: 'yyyy-mm-dd h:mm' }],
    ['24:00', { value: '24:00' }],
    ['¥1,234.50', { value: 1234.5, format: '"¥"#,##0.00' }],
    ['$12', { value: 12, format: '"$"#,##0' }],
    ['-￥8.5', { value: -8.5, format: '"¥"#,##0.00' }],
    ['$1,23', { value: '$1,23' }],
    ['true', { value: true }],
    ['文本', { value: '文本' }],
    ['', { value: null }],
  ])('%j → %j', (text, expected) => {
    expect(inputFromText(text)).toEqual(expected);
  });
});

describe('a typed value shows as it was typed', () => {
  it.each(['13:45', '9:05:30', '2024-02-29 13:45', '2024/2/29', '¥1,234.50', '$12', '-$1,000.25', '12.5%', '1,234.50'])('%s', (typed) => {
    const input = inputFromText(typed);
    expect(shownText(input.value, { format: input.format }, undefined, false)).toBe(typed);
  });
});

describe('undo and redo', () => {
  it('step back and forth through changes, a new change dropping what was undone; versions tell a saved state', () => {
    let h = startHistory(2);
    const saved = h.present.version;
    h = recordChange(h, 0, new Map([[1, { value: 1 }]]));
    h = recordChange(h, 1, new Map([[2, { value: 2 }]]));
    const last = h.present;
    h = undo(h);
    expect(h.present.edits.map((e) => e.size)).toEqual([1, 0]);
    h = undo(h);
    expect(h.present.version).toBe(saved);
    expect(undo(h)).toBe(h);
    h = redo(redo(h));
    expect(h.present).toBe(last);
    h = undo(h);
    h = recordChange(h, 0, new Map());
    expect(redo(h)).toBe(h);
    expect(h.present.version).not.toBe(last.version);
  });
});
