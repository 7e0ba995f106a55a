import { describe, expect, it } from 'vitest';
import type { CellValue } from '../cellValue';
import { plainLayout, plainLook } from '../reading/sheetLook';
import { Axis } from './axis';
import { drawGrid, wrapLines, type GridScene } from './gridCanvas';
import { SheetAccess } from './sheetAccess';

/** A 2D context that draws nothing and keeps the texts it was asked to draw. */
function recordingContext(): { ctx: CanvasRenderingContext2D; texts: { text: string; x: number; y: number }[] } {
  const texts: { text: string; x: number; y: number }[] = [];
  const ctx = new Proxy({} as Record<string, unknown>, {
    get: (target, name) =>
      name === 'fillText' ? (text: string, x: number, y: number) => texts.push({ text, x, y }) : name in target ? target[name as string] : () => undefined,
    set: (target, name, value) => {
      target[name as string] = value;
      return true;
    },
  });
  return { ctx: ctx as unknown as CanvasRenderingContext2D, texts };
}

const COLOURS = { card: '#fff', fg: '#000', border: '#ccc', muted: '#eee', mutedFg: '#666', primary: '#00f' };

function sceneOf(rows: CellValue[][], layout: Partial<ReturnType<typeof plainLayout>> = {}): GridScene {
  const look = { ...plainLook(), layout: { ...plainLayout(), ...layout } };
  const access = new SheetAccess({ name: '表', rows, look }, { date1904: false, looks: [] }, new Map());
  const at = { r: look.layout.frozen.r, c: 0 };
  return {
    access,
    rows: new Axis(access.rowCount, look.layout.defaultHeight, look.layout.heights),
    cols: new Axis(access.colCount, look.layout.defaultWidth, look.layout.widths),
    frozen: look.layout.frozen,
    headWidth: 50,
    headHeight: 22,
    range: { s: at, e: at },
    anchor: { s: at, e: at },
    colours: COLOURS,
  };
}

describe('drawing the grid', () => {
  const big = Array.from({ length: 100_000 }, (_, r) => [r, `行${r}`, r % 2 === 0, r * 2]);
  const scene = sceneOf(big, { frozen: { r: 1, c: 0 }, widths: new Map([[1, 0]]) });

  it('draws only the rows in view, keeps frozen rows and headers in place, leaves hidden columns out', () => {
    const view = { left: 0, width: 400, height: 300 };
    const deep = drawGrid(recordingContext().ctx, scene, { ...view, top: 50_000 * 20 });
    const shallow = drawGrid(recordingContext().ctx, scene, { ...view, top: 0 });
    const refs = deep.cells.map((c) => c.ref);
    // 300 px of 20 px rows: about 14 rows beside the frozen one, each of at most 7 columns of 64 px.
    expect(refs.length).toBeLessThan(16 * 7);
    expect(refs).toContain('A50002');
    expect(refs.some((ref) => ref.startsWith('B'))).toBe(false);
    const first = (d: typeof deep, ref: string) => d.cells.find((c) => c.ref === ref);
    expect(first(deep, 'A1')).toEqual(first(shallow, 'A1'));
    expect(first(deep, 'A50002')?.text).toBe('50001');
    expect(deep.heads.filter((h) => h.column).map((h) => h.text)).toEqual(shallow.heads.filter((h) => h.column).map((h) => h.text));
    expect(deep.heads.find((h) => !h.column && h.text === '1')).toEqual(shallow.heads.find((h) => !h.column && h.text === '1'));
  });

  it('runs long text on over empty cells to its right, never over a filled one', () => {
    const long = '这是一段比单元格宽得多的说明文字';
    const drawn = drawGrid(recordingContext().ctx, sceneOf([[long, null, null], [long, 1, null]]), { left: 0, top: 0, width: 400, height: 200 });
    const width = (ref: string) => drawn.cells.find((c) => c.ref === ref)!.width;
    expect(width('A1')).toBeGreaterThan(64);
    expect(width('A2')).toBe(64);
  });

  it.each([
    ['breaks where the text does', 'ab\ncd', 100, ['ab', 'cd']],
    ['breaks before the character that would pass the room', 'abcdef', 3, ['abc', 'def']],
    ['keeps an empty line', 'a\n\nb', 100, ['a', '', 'b']],
  ])('wrapped text %s', (_, text, room, lines) => {
    expect(wrapLines(text, room, false, (t) => t.length)).toEqual(lines);
  });
});
