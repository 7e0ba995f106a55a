import { describe, expect, it } from 'vitest';
import type { CellValue } from '../cellValue';
import { shownText } from './shownText';

describe('shownText', () => {
  it.each<[string, CellValue, string | undefined, string, boolean?]>([
    ['a date by built-in id 14', 45351, 'm/d/yy', '2/29/24'],
    ['a custom date', 45351, 'yyyy\\-mm\\-dd', '2024-02-29'],
    ['a date in a workbook counting from 1904', 43889, 'yyyy-mm-dd', '2024-02-29', true],
    ['a time', 0.75, 'h:mm', '18:00'],
    ['a percentage', 0.1234, '0.0%', '12.3%'],
    ['currency with thousands', 1234567.891, '"¥"#,##0.00', '¥1,234,567.89'],
    ['thousands without decimals', 1234567, '#,##0', '1,234,567'],
    ['a fraction', 1.5, '# ?/?', '1 1/2'],
    ['a negative section in brackets', -5, '0;(0)', '(5)'],
    ['a colour section keeps only the text', -5, '0;[Red]-0', '-5'],
    ['text through the text format', '编号', '@', '编号'],
    ['General: up to 15 digits', 0.1 + 0.2, undefined, '0.3'],
    ['General: a large integer whole', 1234567890123, undefined, '1234567890123'],
    ['General: far out in exponent form', 1e21, undefined, '1E+21'],
    ['General: negative zero', -0, undefined, '0'],
    ['true', true, undefined, 'TRUE'],
    ['false', false, undefined, 'FALSE'],
    ['text without a format', 'abc', undefined, 'abc'],
    ['empty', null, undefined, ''],
  ])('%s', (_, value, format, expected, date1904 = false) => {
    expect(shownText(value, format ? { format } : undefined, undefined, date1904)).toBe(expected);
  });

  it('shows an error by its code, whatever the stored value', () => {
    expect(shownText('', { format: '0.00' }, '#DIV/0!', false)).toBe('#DIV/0!');
  });
});
