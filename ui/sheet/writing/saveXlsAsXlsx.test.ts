import { read } from '@e965/xlsx';
import { describe, expect, it } from 'vitest';
import { fixtureBytes } from '../testWorkbooks';
import { cutSheetName, saveXlsAsXlsx, xlsxName } from './saveXlsAsXlsx';

describe('saving an .xls as an XLSX package', () => {
  it('keeps positions, formulas, number formats, widths and hidden rows; edited cells take their values', () => {
    const bytes = saveXlsAsXlsx(fixtureBytes('workbook.xls'), [[{ r: 0, c: 1, value: 7 }], [], [{ r: 2, c: 2, value: '改' }], []]);
    const workbook = read(bytes, { cellFormula: true, cellNF: true, cellStyles: true });
    expect(workbook.SheetNames).toEqual(['汇总', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01234', '偏移', '空表']);
    const summary = workbook.Sheets['汇总']!;
    expect(summary['B1']).toMatchObject({ v: 7 });
    expect(summary['B2']).toMatchObject({ f: 'B1*2' });
    expect(summary['A2']).toMatchObject({ v: 45292, z: 'yyyy\\-mm\\-dd' });
    expect(summary['!rows']?.[3]).toMatchObject({ hidden: true });
    expect(summary['!cols']?.[0]?.wpx).toBeGreaterThan(0);
    // The sheet whose cells start at C3 stays there.
    const offset = workbook.Sheets['偏移']!;
    expect(offset['!ref']).toBe('C3:D4');
    expect(offset['C3']).toMatchObject({ v: '改' });
    expect(offset['D4']).toMatchObject({ v: 4 });
  });

  it.each([
    ['ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01234'],
    ['A'.repeat(30) + '😀', 'A'.repeat(30)],
  ])('the sheet name %s is cut to %s', (name, expected) => {
    expect(cutSheetName(name)).toBe(expected);
  });

  it.each([
    ['报表.xls', '报表.xlsx'],
    ['a.b.XLS', 'a.b.xlsx'],
    ['noext', 'noext.xlsx'],
  ])('%s is saved as %s', (name, expected) => {
    expect(xlsxName(name)).toBe(expected);
  });
});
