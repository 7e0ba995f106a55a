import { describe, expect, it } from 'vitest';
import { decodeCell } from '../cellRange';
import type { CellValue, SheetData } from '../cellValue';
import type { CellInput } from '../editing/cellInput';
import { keyOf, plainLook, type DefinedName } from '../reading/sheetLook';
import { workbookAccesses, type SheetAccess } from '../view/sheetAccess';

/** Sheets from address → value or "=formula" (no stored result, as libraries that do not calculate write them). */
function book(sheets: Record<string, Record<string, CellValue>>, edits: Record<string, Record<string, CellValue>> = {}, names: DefinedName[] = []): SheetAccess[] {
  const data: SheetData[] = Object.entries(sheets).map(([name, cells]) => {
    const look = plainLook();
    let rows = 1;
    let cols = 1;
    const at = Object.entries(cells).map(([a, v]) => {
      const p = decodeCell(a);
      rows = Math.max(rows, p.r + 1);
      cols = Math.max(cols, p.c + 1);
      return [p, v] as const;
    });
    const grid: CellValue[][] = Array.from({ length: rows }, () => Array<CellValue>(cols).fill(''));
    for (const [p, v] of at) {
      if (typeof v === 'string' && v.startsWith('=')) look.formulas.set(keyOf(p.r, p.c), v.slice(1));
      else grid[p.r]![p.c] = v;
    }
    return { name, rows: grid, look };
  });
  const sheetEdits = Object.keys(sheets).map((name) => {
    const map = new Map<number, CellInput>();
    for (const [a, v] of Object.entries(edits[name] ?? {})) {
      const p = decodeCell(a);
      map.set(keyOf(p.r, p.c), typeof v === 'string' && v.startsWith('=') ? { value: null, formula: v.slice(1) } : { value: v });
    }
    return map;
  });
  return workbookAccesses(data, { date1904: false, looks: [{}], names }, sheetEdits);
}

const shown = (access: SheetAccess, address: string) => {
  const p = decodeCell(address);
  return access.shownAt(p.r, p.c);
};

describe('formulas without a stored result are computed', () => {
  const data = { A1: 2, A2: 3, A3: 5, B1: '甲', B2: '乙', B3: '甲', C1: true, C2: '', D1: 'x' };
  it.each([
    ['A1*A2+A3', '11'],
    ['-2^2', '4'],
    ['2^3^2', '64'],
    ['10%*A1', '0.2'],
    ['(A1+A2)*A3', '25'],
    ['SUM(A1:A3)', '10'],
    ['SUM(A:A)', '10'],
    ['SUM(A1:A3,10,C1,TRUE)', '21'],
    ['AVERAGE(A1:A3)', '3.33333333333333'],
    ['MIN(A1:A3)&"-"&MAX(A1:A3)', '2-5'],
    ['COUNT(A1:D3)', '3'],
    ['COUNTA(A1:D3)', '8'],
    ['C2+1', '1'],
    ['COUNTIF(B1:B3,"甲")', '2'],
    ['COUNTIF(A1:A3,">2")', '2'],
    ['SUMIF(B1:B3,"甲",A1:A3)', '7'],
    ['SUMIFS(A1:A3,B1:B3,"甲",A1:A3,"<5")', '2'],
    ['IF(A1>1,"大","小")', '大'],
    ['IF(A1>5,1)', 'FALSE'],
    ['IFERROR(1/0,"无")', '无'],
    ['AND(A1>1,C1)', 'TRUE'],
    ['ROUND(2.345,2)', '2.35'],
    ['ROUND(-2.5,0)', '-3'],
    ['INT(-2.5)', '-3'],
    ['MOD(-7,3)', '2'],
    ['LEN("你好")&LEFT("abc",2)&MID("abcdef",2,3)', '2abbcd'],
    ['UPPER(D1)&TRIM("  a   b ")', 'Xa b'],
    ['TEXT(0.256,"0.0%")', '25.6%'],
    ['VLOOKUP("乙",B1:C3,1,FALSE)', '乙'],
    ['INDEX(A1:A3,MATCH(5,A1:A3,0))', '5'],
    ['DATE(2024,2,29)', '45351'],
    ['YEAR(45351)&"/"&MONTH(45351)&"/"&DAY(45351)', '2024/2/29'],
    ['SUMPRODUCT(A1:A3,A1:A3)', '38'],
    ['"a"="A"', 'TRUE'],
    ['A9=0', 'TRUE'],
    ['C2=""', 'TRUE'],
    ['1/0', '#DIV/0!'],
    ['"x"+1', '#VALUE!'],
    ['NOSUCH(1)', ''],
    ['SQRT(-1)', '#NUM!'],
    ['VLOOKUP("丙",B1:C3,1,FALSE)', '#N/A'],
    ['SUM(A1:A3,1/0)', '#DIV/0!'],
    ['_xlfn.CONCAT(B1:B2)', '甲乙'],
  ])('=%s → %s', (formula, expected) => {
    const [sheet] = book({ S: { ...data, F1: `=${formula}` } });
    expect(shown(sheet!, 'F1')).toBe(expected);
  });

  it('follows references across sheets and through other formulas', () => {
    const [, sheet] = book({ 数据: { A1: 4, A2: '=A1*2' }, '汇 总': { A1: "='数据'!A2+1", A2: "=SUM(数据!A:A)", A3: '=缺少!A1' } });
    expect([shown(sheet!, 'A1'), shown(sheet!, 'A2'), shown(sheet!, 'A3')]).toEqual(['9', '12', '#REF!']);
  });

  it('gives #REF! for a circular reference instead of hanging', () => {
    const [sheet] = book({ S: { A1: '=B1+1', B1: '=A1+1', C1: '=C1', D1: 5 } });
    expect([shown(sheet!, 'A1'), shown(sheet!, 'B1'), shown(sheet!, 'C1')]).toEqual(['#REF!', '#REF!', '#REF!']);
    expect(shown(sheet!, 'D1')).toBe('5');
  });

  it('computes a running total thousands of cells long without running out of stack', () => {
    const cells: Record<string, CellValue> = { A1: 1 };
    for (let r = 2; r <= 20_000; r++) cells[`A${r}`] = `=A${r - 1}+1`;
    const [sheet] = book({ S: cells });
    expect(shown(sheet!, 'A20000')).toBe('20000');
  });

  it('stops a workbook whose formulas would take unbounded work, showing them empty', () => {
    // Each cell sums the whole column above: 4,000 cells of ever-longer sums.
    const cells: Record<string, CellValue> = {};
    for (let r = 1; r <= 4_000; r++) for (let c = 0; c < 3; c++) cells[`${'ABC'[c]}${r}`] = `=SUM(A1:C${r - 1 || 1})+SUM(A:C)`;
    const [sheet] = book({ S: cells });
    const started = performance.now();
    const text = shown(sheet!, 'C4000');
    expect(['', '#REF!']).toContain(text);
    expect(performance.now() - started).toBeLessThan(60_000);
  });
});

describe('defined names', () => {
  const names: DefinedName[] = [
    { name: '销量', formula: "'数据'!$A$1:$A$3" },
    { name: 'Rate', formula: '0.5' },
    { name: 'rate', sheet: 1, formula: '2' },
    { name: 'Total', formula: 'SUM(销量)' },
    { name: 'Loop', formula: 'Loop+1' },
  ];
  const sheets = { 数据: { A1: 1, A2: 2, A3: 3 }, S: { A1: '=SUM(销量)', A2: '=Total*RATE', A3: '=Loop', A4: '=NoSuch+1' }, 另: { A1: '=Total*Rate' } };

  it('stand for ranges, constants and formulas, a sheet’s own name before the workbook’s; a loop of names ends in #REF!', () => {
    const [, s, other] = book(sheets, {}, names);
    expect(['A1', 'A2', 'A3', 'A4'].map((a) => shown(s!, a))).toEqual(['6', '12', '#REF!', '']);
    expect(shown(other!, 'A1')).toBe('3');
    const [, edited] = book(sheets, { 数据: { A2: 10 } }, names);
    expect(shown(edited!, 'A1')).toBe('14');
  });

  it('a stored result over a named range stands until an edited cell in the range feeds it', () => {
    const data: SheetData = { name: 'S', rows: [[1, 2, 99]], look: plainLook() };
    data.look!.formulas.set(keyOf(0, 2), 'SUM(Both)');
    const look = { date1904: false, looks: [{}], names: [{ name: 'Both', formula: 'S!$A$1:$B$1' }] };
    expect(workbookAccesses([data], look, [new Map()])[0]!.shownAt(0, 2)).toBe('99');
    expect(workbookAccesses([data], look, [new Map([[keyOf(0, 0), { value: 10 }]])])[0]!.shownAt(0, 2)).toBe('12');
  });
});

describe('formulas with a stored result', () => {
  it('keep the file result until an edited cell feeds them', () => {
    const data: SheetData = { name: 'S', rows: [[1, 2, 99, 7]], look: plainLook() };
    data.look!.formulas.set(keyOf(0, 2), 'A1+B1');
    data.look!.formulas.set(keyOf(0, 3), 'NOSUCH()');
    const look = { date1904: false, looks: [{}] };
    const [untouched] = workbookAccesses([data], look, [new Map()]);
    expect(untouched!.shownAt(0, 2)).toBe('99');
    const [edited] = workbookAccesses([data], look, [new Map([[keyOf(0, 0), { value: 10 }]])]);
    expect(edited!.shownAt(0, 2)).toBe('12');
    expect(edited!.shownAt(0, 3)).toBe('7');
  });

  it('a typed formula that cannot be read shows #NAME?, one typed over a cell replaces its value', () => {
    const [sheet] = book({ S: { A1: 5, B1: 6 } }, { S: { A2: '=1+', B1: '=A1*3' } });
    expect([shown(sheet!, 'A2'), shown(sheet!, 'B1'), sheet!.rawAt(0, 1)]).toEqual(['#NAME?', '15', '=A1*3']);
  });
});
