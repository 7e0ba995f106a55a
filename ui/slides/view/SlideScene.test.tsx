import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import type { CellStyle, Slide, SlideShape, SlideTable } from '../model';
import { alignedX, cornerRadius, layoutTable, shapeBaseline, viewBoxOf } from '../layout/sceneGeometry';
import { SlideScene } from './SlideScene';

// Geometry is given in points and turned into EMU, as a slide record holds it.
const PT = 12700;

function shape(fields: Partial<SlideShape> = {}, box = [0, 0, 100, 100]): SlideShape {
  const [x, y, w, h] = box;
  return {
    x: x * PT, y: y * PT, cx: w * PT, cy: h * PT,
    isPic: false, lines: [], color: '#111111', fontSize: 1800, bold: false, align: 'left',
    img: '', fill: null, rounded: false, ...fields,
  };
}

function table(rows: string[][], fields: Partial<SlideTable> = {}, cells: Array<Array<Partial<CellStyle>>> = []): SlideTable {
  const style = (i: number, j: number): CellStyle => ({ fill: null, img: null, sz: null, align: null, color: null, ...cells[i]?.[j] });
  return { colW: [], rowHs: [], rows, cells: rows.map((r, i) => r.map((_, j) => style(i, j))), ...fields };
}

function draw(shapes: SlideShape[], fields: Partial<Slide> = {}): SVGSVGElement {
  const slide: Slide = { W: 12192000, H: 6858000, bgColor: '#FFFFFF', bgImg: '', shapes, runs: [], runSources: [], ...fields };
  const host = document.createElement('div');
  host.innerHTML = renderToStaticMarkup(<SlideScene slide={slide} />);
  return host.querySelector('svg')!;
}

const names = (parent: Element) => [...parent.children].map((e) => e.localName);
/** The drawing of shape `i`: each shape is drawn inside a group that names its index. */
const drawing = (svg: Element, i = 0) => svg.children[i].children[0];

describe('slide geometry', () => {
  it.each([
    [12192000, 6858000, '0 0 960 540'],
    [9144000, 6858000, '0 0 720 540'],
  ])('a %i × %i EMU slide has the view box %s', (W, H, viewBox) => {
    expect(viewBoxOf({ W, H })).toBe(viewBox);
  });

  it.each([
    [undefined, 154.05],
    ['ctr', 154.05],
    ['t', 118.9],
    ['b', 192.8],
  ] as const)('a one-line 18 pt text in a 100 pt box at 100 pt, anchor %s, has its baseline at %f', (anchor, baseline) => {
    expect(shapeBaseline({ x: 0, y: 100, w: 100, h: 100 }, anchor, 1, 18)).toBeCloseTo(baseline, 10);
  });

  it('moves a centred block up by half a line for each further line', () => {
    expect(shapeBaseline({ x: 0, y: 100, w: 100, h: 100 }, 'ctr', 3, 18)).toBeCloseTo(154.05 - 22.5, 10);
  });

  it.each([
    ['left', 30],
    ['center', 270],
    ['right', 510],
  ] as const)('%s-aligned text in a 500 pt box at 20 pt sits at x %f', (align, x) => {
    expect(alignedX({ x: 20, y: 0, w: 500, h: 10 }, align)).toBeCloseTo(x, 10);
  });

  it('rounds a 200 × 100 pt shape with radius 6, a square one not at all', () => {
    expect(cornerRadius({ x: 0, y: 0, w: 200, h: 100 }, true)).toBeCloseTo(6, 10);
    expect(cornerRadius({ x: 0, y: 0, w: 200, h: 100 }, false)).toBe(0);
  });
});

describe('table layout', () => {
  const heights = (rowHs: number[], rows: number) =>
    layoutTable(shape({ table: table(Array.from({ length: rows }, () => ['']), { rowHs }) }, [10, 20, 300, 120]))
      .cells.map((c) => [c.rect.y, c.rect.h]);

  it.each([
    ['rows that all give heights fill the frame in proportion', [1, 2, 3], 3, [[20, 20], [40, 40], [80, 60]]],
    // The heights used, a missing one taken as the mean, share the frame: nothing runs past its bottom.
    ['a row without a height takes the mean of the given ones', [1, 0, 3], 3, [[20, 20], [40, 40], [80, 60]]],
    ['no heights at all share the frame equally', [0, 0], 2, [[20, 60], [80, 60]]],
    ['missing entries count as rows without height', [2], 2, [[20, 60], [80, 60]]],
  ])('%s', (_name, rowHs, rows, expected) => {
    expect(heights(rowHs, rows)).toEqual(expected);
  });

  it('sizes columns by their widths relative to the sum, or equally when they sum to 0', () => {
    const lefts = (colW: number[]) =>
      layoutTable(shape({ table: table([['a', 'b', 'c']], { colW }) }, [10, 0, 300, 30])).cells.map((c) => [c.rect.x, c.rect.w]);
    expect(lefts([1, 2, 3])).toEqual([[10, 50], [60, 100], [160, 150]]);
    expect(lefts([1, 1])).toEqual([[10, 150], [160, 150], [310, 0]]);
    expect(lefts([])).toEqual([[10, 100], [110, 100], [210, 100]]);
  });

  it('has no cells and no inner lines without rows', () => {
    const layout = layoutTable(shape({ table: table([]) }));
    expect([layout.cells, layout.columnLines, layout.rowLines]).toEqual([[], [], []]);
  });

  it('walks cells column by column and draws lines between columns and above every row but the first', () => {
    const layout = layoutTable(shape({ table: table([['甲', '乙'], ['丙', '丁']]) }, [0, 0, 200, 100]));
    expect(layout.cells.map((c) => c.text?.lines.join())).toEqual(['甲', '丙', '乙', '丁']);
    expect([layout.columnLines, layout.rowLines]).toEqual([[100], [50]]);
  });

  it('sets cell text from the cell size, else the table size, centred vertically', () => {
    const cellOf = (sz: number | null, box: number[], text = '甲') =>
      layoutTable(shape({ fontSize: 1400, table: table([[text]], {}, [[{ sz }]]) }, box)).cells[0].text!;
    const own = cellOf(1000, [0, 0, 100, 40]);
    expect(own.size).toBe(10);
    expect(own.baseline).toBeCloseTo(20 - 12.5 / 2 + 8.5, 10);
    expect(cellOf(null, [0, 0, 100, 40]).size).toBe(14);
  });

  it('grows a row to fit its text at its own size, pushing the rows below and the frame down', () => {
    // Two rows stated 20 pt each; the first cell's text takes two lines of 8 pt (23 pt with its padding).
    const layout = layoutTable(
      shape({ fontSize: 800, table: table([['甲'.repeat(20), '乙'], ['丙', '丁']], { rowHs: [1, 1] }) }, [0, 0, 200, 40]),
    );
    const [first, second, right] = layout.cells;
    expect(first.text!.size).toBe(8);
    expect(first.text!.lines.length).toBe(2);
    expect(first.rect.h).toBeCloseTo(2 * 8 * 1.25 + 3, 10);
    // The whole row grows, the row below keeps its stated height and moves down.
    expect(right.rect.h).toBe(first.rect.h);
    expect([second.rect.y, second.rect.h]).toEqual([first.rect.h, 20]);
    expect(layout.frame.h).toBeCloseTo(first.rect.h + 20, 10);
    expect(layout.rowLines).toEqual([first.rect.h]);
  });

  it.each([
    ['left', 'start', 13],
    ['center', 'middle', 60],
    ['right', 'end', 108],
  ] as const)('places %s cell text at 3 %% / 50 %% / 98 %% of the cell', (align, anchor, x) => {
    const text = layoutTable(shape({ table: table([['甲']], {}, [[{ align }]]) }, [10, 0, 100, 30])).cells[0].text!;
    expect([text.anchor, text.x]).toEqual([anchor, x]);
  });

  it('takes each of size, alignment and colour from the cell when set, else from the table shape', () => {
    const [plain, styled] = layoutTable(
      shape({ align: 'center', color: '#222222', table: table([['甲'], ['乙']], {}, [[], [{ align: 'right', color: '#FF0000' }]]) }),
    ).cells.map((c) => c.text!);
    expect([plain.anchor, plain.color, styled.anchor, styled.color]).toEqual(['middle', '#222222', 'end', '#FF0000']);
  });

  it('gives a text only to cells with visible text or a picture', () => {
    const layout = layoutTable(
      shape({ table: table([['', ' \u3000', '', '甲']], {}, [[{}, {}, { img: 'data:image/png;base64,AA==', fill: '#EEEEEE' }]]) }),
    );
    expect(layout.cells.map((c) => c.text !== null)).toEqual([false, false, true, true]);
    expect(layout.cells[2]).toMatchObject({ fill: '#EEEEEE', img: 'data:image/png;base64,AA==' });
  });
});

describe('SlideScene', () => {
  it('is one SVG sized by its view box, with the background picture stretched under the shapes', () => {
    const svg = draw([shape({ lines: ['甲'] })], { bgColor: '#102030', bgImg: 'data:image/png;base64,BG==' });
    expect(svg.getAttribute('viewBox')).toBe('0 0 960 540');
    expect([svg.style.width, svg.style.display, svg.style.background]).toEqual(['100%', 'block', 'rgb(16, 32, 48)']);
    expect(names(svg)).toEqual(['image', 'g']);
    const bg = svg.children[0];
    expect(['x', 'y', 'width', 'height', 'href', 'preserveAspectRatio'].map((a) => bg.getAttribute(a))).toEqual([
      '0', '0', '960', '540', 'data:image/png;base64,BG==', 'none',
    ]);
  });

  it('draws a picture as one stretched image and nothing else', () => {
    const svg = draw([shape({ isPic: true, img: 'data:image/png;base64,P==', lines: ['甲'], fill: '#000000' }, [1, 2, 3, 4])]);
    expect(svg.children[0].innerHTML).toBe('<image x="1" y="2" width="3" height="4" href="data:image/png;base64,P==" preserveAspectRatio="none"></image>');
  });

  it('draws a text shape as fill, picture fill, then text, one tspan per line, empty lines as a space', () => {
    const svg = draw([
      shape({ fill: '#ABCDEF', rounded: true, img: 'data:image/png;base64,F==', bold: true, lines: ['一', '', '三'] }, [20, 100, 200, 100]),
    ]);
    const group = drawing(svg);
    expect(names(group)).toEqual(['rect', 'image', 'text']);
    expect(group.children[0].getAttribute('rx')).toBe('6');
    expect(group.children[1].getAttribute('preserveAspectRatio')).toBe('none');
    const text = group.children[2];
    expect(['x', 'text-anchor', 'font-size', 'font-weight', 'font-family'].map((a) => text.getAttribute(a))).toEqual([
      '24', 'start', '18', '700', 'PingFang SC, Microsoft YaHei, sans-serif',
    ]);
    expect([...text.children].map((t) => [t.textContent, t.getAttribute('x'), t.getAttribute('dy')])).toEqual([
      ['一', '24', '0'], [' ', '24', '22.5'], ['三', '24', '22.5'],
    ]);
  });

  it('still gives a shape without text a text element holding one space', () => {
    const text = draw([shape()]).querySelector('text')!;
    expect([...text.children].map((t) => t.textContent)).toEqual([' ']);
  });

  it('draws a table as fills, grid, then each cell picture before its text', () => {
    const svg = draw([
      shape({ table: table([['甲', ''], ['', '乙']], {}, [[{ fill: '#EEEEEE' }, { img: 'data:image/png;base64,C==' }]]) }, [0, 0, 200, 100]),
    ]);
    expect(names(drawing(svg))).toEqual(['rect', 'rect', 'line', 'line', 'text', 'image', 'text', 'text']);
    const grid = svg.querySelectorAll('g > rect')[1];
    expect(['fill', 'stroke', 'stroke-opacity', 'stroke-width'].map((a) => grid.getAttribute(a))).toEqual(['none', '#808080', '0.55', '1']);
  });

  it('draws a table without rows as its outer rectangle alone', () => {
    expect(names(drawing(draw([shape({ table: table([]) })])))).toEqual(['rect']);
  });

  it('draws an unsupported object as a dashed box with its label centred', () => {
    const group = drawing(draw([shape({ placeholder: '[图表]', fontSize: 2000 }, [0, 0, 100, 50])]));
    expect(names(group)).toEqual(['rect', 'text']);
    expect(['rx', 'stroke', 'stroke-dasharray'].map((a) => group.children[0].getAttribute(a))).toEqual(['6', '#d9a300', '8 6']);
    expect(['x', 'y', 'text-anchor'].map((a) => group.children[1].getAttribute(a))).toEqual(['50', '32', 'middle']);
    expect(group.children[1].textContent).toBe('[图表]');
  });
});
