import { describe, expect, it } from 'vitest';
import { inputFromText } from '../editing/cellInput';
import { keyOf, plainLook } from '../reading/sheetLook';
import { fittedWidths } from './columnFit';
import { fromTsv, toHtmlTable, toTsv } from './clipboard';
import { searchSheets, type CellHit } from './findCells';
import { gridCommand } from './gridKeys';
import { jumpFrom, stepFrom, type Bounds } from './selection';
import { SheetAccess } from './sheetAccess';

describe('clipboard blocks', () => {
  it.each([
    ['plain block', [['a', 'b'], ['1', '']], 'a\tb\r\n1\t'],
    ['fields with tabs, breaks and quotes are quoted', [['x\ty', 'line\nbreak', 'say "hi"']], '"x\ty"\t"line\nbreak"\t"say ""hi"""'],
  ])('%s round-trips', (_, block, tsv) => {
    expect(toTsv(block)).toBe(tsv);
    expect(fromTsv(tsv)).toEqual(block);
  });

  it.each([
    ['a final line break ends the block', 'a\tb\n', [['a', 'b']]],
    ['CR LF lines', '1\r\n2\r\n', [['1'], ['2']]],
    ['a quote inside a field is text', 'a"b\tc', [['a"b', 'c']]],
    ['empty text is no block', '', []],
  ])('%s', (_, text, rows) => {
    expect(fromTsv(text)).toEqual(rows);
  });

  it('writes an HTML table with escaped texts', () => {
    expect(toHtmlTable([['<b>', 'a&b']])).toBe('<table><tr><td>&lt;b&gt;</td><td>a&amp;b</td></tr></table>');
  });
});

describe('moving the selected cell', () => {
  // Column A: 1, 2, empty, 4, 5 (rows 0–4); row 2 hidden in the second case.
  const values = new Map([['0:0', 1], ['1:0', 2], ['3:0', 4], ['4:0', 5]]);
  const bounds = (hidden: number[] = []): Bounds => ({
    rows: 10,
    cols: 3,
    filled: (r, c) => values.has(`${r}:${c}`),
    rowHidden: (r) => hidden.includes(r),
    colHidden: () => false,
  });

  it.each([
    ['a step down', { r: 0, c: 0 }, 'down', false, [], { r: 1, c: 0 }],
    ['a step stops at the edge', { r: 0, c: 0 }, 'up', false, [], { r: 0, c: 0 }],
    ['a step skips hidden rows', { r: 1, c: 0 }, 'down', false, [2], { r: 3, c: 0 }],
    ['Ctrl+down inside a run goes to its end', { r: 0, c: 0 }, 'down', true, [], { r: 1, c: 0 }],
    ['Ctrl+down at a run end goes to the next filled cell', { r: 1, c: 0 }, 'down', true, [], { r: 3, c: 0 }],
    ['Ctrl+down after the last filled cell goes to the edge', { r: 4, c: 0 }, 'down', true, [], { r: 9, c: 0 }],
    ['Ctrl+right over empty cells goes to the edge', { r: 0, c: 0 }, 'right', true, [], { r: 0, c: 2 }],
  ] as const)('%s', (_, from, step, ctrl, hidden, to) => {
    const b = bounds([...hidden]);
    expect(ctrl ? jumpFrom(from, step, b) : stepFrom(from, step, b)).toEqual(to);
  });
});

describe('find', () => {
  it('finds shown texts without regard to case, sheet by sheet, and reports when done', async () => {
    const book = { date1904: false, looks: [{}, { format: '0.0%' }] };
    const first = new SheetAccess({ name: 'A', rows: [['Alpha', 0.5], ['beta', 'ALPHABET']], look: { ...plainLook(), styles: new Uint16Array([0, 1, 0, 0]) } }, book, new Map());
    const second = new SheetAccess({ name: 'B', rows: [['50.0%']] }, book, new Map([[1, { value: 'alpha' }]]));
    const hits = await new Promise<CellHit[]>((resolve) => searchSheets([first, second], 'alpha', (found, done) => done && resolve(found)));
    expect(hits).toEqual([
      { sheet: 0, cell: { r: 0, c: 0 } },
      { sheet: 0, cell: { r: 1, c: 1 } },
      { sheet: 1, cell: { r: 0, c: 1 } },
    ]);
    const shown = await new Promise<CellHit[]>((resolve) => searchSheets([first, second], '50.0%', (found, done) => done && resolve(found)));
    expect(shown).toEqual([{ sheet: 0, cell: { r: 0, c: 1 } }, { sheet: 1, cell: { r: 0, c: 0 } }]);
  });
});

describe('grid keys', () => {
  const at = { anchor: { r: 3, c: 2 }, focus: { r: 5, c: 2 }, bounds: { rows: 200, cols: 26, filled: () => false, rowHidden: () => false, colHidden: () => false }, frozen: { r: 1, c: 0 }, last: { r: 40, c: 6 }, pageRows: () => 20 };
  it.each([
    ['Control+z', 'z', true, false, { kind: 'undo' }],
    ['Control+Shift+Z', 'Z', true, true, { kind: 'redo' }],
    ['Control+y', 'y', true, false, { kind: 'redo' }],
    ['Shift+ArrowDown extends from the focus', 'ArrowDown', false, true, { kind: 'move', to: { r: 6, c: 2 }, extend: true }],
    ['Control+End', 'End', true, false, { kind: 'move', to: { r: 40, c: 6 }, extend: false }],
    ['PageDown', 'PageDown', false, false, { kind: 'move', to: { r: 23, c: 2 }, extend: false }],
    ['a letter is typing', 'x', false, false, undefined],
  ] as const)('%s', (_, key, ctrl, shift, expected) => {
    expect(gridCommand(key, { ctrl, shift }, at)).toEqual(expected);
  });
});

describe('columns fitted to typed numbers', () => {
  it('a column without a width of its own widens for a typed number that does not fit; one with a width, a text or a short number does not', () => {
    const look = plainLook();
    look.layout.widths.set(1, 50);
    const typed = ['¥1,234,567.50', '¥1,234,567.50', 'a long text typed in', '7'].map((text) => inputFromText(text));
    const edits = new Map(typed.map((input, c) => [keyOf(0, c), input]));
    const access = new SheetAccess({ name: 'S', rows: [['', '', '', '']], look }, { date1904: false, looks: [{}] }, edits);
    const widths = fittedWidths(access, (text) => text.length * 7);
    expect([0, 1, 2, 3].map((c) => widths.get(c))).toEqual([101, 50, undefined, undefined]);
    expect(look.layout.widths.size).toBe(1);
  });
});
