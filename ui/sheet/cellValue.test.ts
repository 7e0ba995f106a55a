import { describe, expect, it } from 'vitest';
import { textOfValue, valueFromText } from './cellValue';

describe('valueFromText', () => {
  it.each([
    ['42', 42],
    [' 42 ', 42],
    ['\u300042\u3000', 42],
    ['\t-3.5\n', -3.5],
    ['+.5', 0.5],
    ['5.', 5],
    ['1e3', 1000],
    ['2.5E-2', 0.025],
    ['0x1A', 26],
    ['0o17', 15],
    ['0B101', 5],
    ['-0', -0],
    ['0.1', 0.1],
    ['1,000', '1,000'],
    ['12abc', '12abc'],
    ['-0x1A', '-0x1A'],
    ['NaN', 'NaN'],
    ['0x', '0x'],
    ['1e', '1e'],
    ['', ''],
    ['   ', '   '],
    ['\u3000', '\u3000'],
    [' 文本 ', ' 文本 '],
    ['true', 'true'],
    // No XLSX value stands for an infinity: the typed text is kept.
    ['Infinity', 'Infinity'],
    ['-Infinity', '-Infinity'],
    ['1e999', '1e999'],
  ])('%j → %j', (text, expected) => {
    expect(valueFromText(text)).toStrictEqual(expected);
  });
});

describe('textOfValue', () => {
  it.each([
    [42, '42'],
    [-0, '0'],
    [0.1 + 0.2, '0.30000000000000004'],
    [1e21, '1e+21'],
    [123456789012345680000, '123456789012345680000'],
    [0.000001, '0.000001'],
    [1e-7, '1e-7'],
    [45292, '45292'],
    [true, 'true'],
    [false, 'false'],
    [null, ''],
    ['', ''],
    ['  x ', '  x '],
  ])('%j → %j', (value, expected) => {
    expect(textOfValue(value)).toBe(expected);
  });
});
