import { describe, expect, it } from 'vitest';
import type { SheetData } from './cellValue';
import { readBack } from './testWorkbooks';
import { cutSheetName, writeWorkbook } from './writeWorkbook';

describe('writeWorkbook', () => {
  it('writes every sheet from A1 with cells of the value kinds, null entries as no cell', () => {
    const sheets: SheetData[] = [
      { name: '数据', rows: [[1.5, '文本', true], ['', null, false]] },
      { name: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd', rows: [['']] },
    ];
    const workbook = readBack(writeWorkbook(sheets));
    expect(workbook.SheetNames).toStrictEqual(['数据', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01234']);
    const first = workbook.Sheets['数据']!;
    expect(first['!ref']).toBe('A1:C2');
    expect(first['A1']).toMatchObject({ t: 'n', v: 1.5 });
    expect(first['B1']).toMatchObject({ t: 's', v: '文本' });
    expect(first['C1']).toMatchObject({ t: 'b', v: true });
    expect(first['A2']).toMatchObject({ t: 's', v: '' });
    expect(first['B2']).toBeUndefined();
    expect(first['C2']).toMatchObject({ t: 'b', v: false });
    expect(workbook.Sheets['ABCDEFGHIJKLMNOPQRSTUVWXYZ01234']!['A1']).toMatchObject({ t: 's', v: '' });
  });

  it('writes no infinite number: such a value is kept as its text', () => {
    const workbook = readBack(writeWorkbook([{ name: 'S', rows: [[Infinity, -Infinity, NaN]] }]));
    expect(['A1', 'B1', 'C1'].map((a) => workbook.Sheets['S']![a])).toMatchObject([
      { t: 's', v: 'Infinity' },
      { t: 's', v: '-Infinity' },
      { t: 's', v: 'NaN' },
    ]);
  });

  it.each([
    ['no sheets', []],
    ['names equal after the cut', [{ name: 'x'.repeat(31) + 'A', rows: [[1]] }, { name: 'x'.repeat(31) + 'B', rows: [[2]] }]],
    ['names equal but for letter case', [{ name: 'Data', rows: [[1]] }, { name: 'DATA', rows: [[2]] }]],
    ['a forbidden character in a name', [{ name: 'a[1]', rows: [[1]] }]],
    ['a text longer than 32767 characters', [{ name: 'S', rows: [['x'.repeat(32768)]] }]],
  ] as [string, SheetData[]][])('refuses %s', (_, sheets) => {
    expect(() => writeWorkbook(sheets)).toThrow();
  });
});

describe('cutSheetName', () => {
  it.each([
    ['短名', '短名'],
    ['a'.repeat(31), 'a'.repeat(31)],
    ['a'.repeat(40), 'a'.repeat(31)],
    // The 31st unit would be half of 😀: the whole pair goes.
    ['a'.repeat(30) + '😀b', 'a'.repeat(30)],
    ['a'.repeat(29) + '😀b', 'a'.repeat(29) + '😀'],
  ])('%j → %j', (name, expected) => {
    expect(cutSheetName(name)).toBe(expected);
  });
});
