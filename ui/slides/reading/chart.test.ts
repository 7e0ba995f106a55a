import { describe, expect, it } from 'vitest';
import { chartToTable, readChart } from './chart';
import { readDiagramText } from './diagram';

const C = 'xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"';

const points = (values: Array<string | [number, string]>) =>
  values.map((v, i) => (Array.isArray(v) ? `<c:pt idx="${v[0]}"><c:v>${v[1]}</c:v></c:pt>` : `<c:pt idx="${i}"><c:v>${v}</c:v></c:pt>`)).join('');

function series(name: string | null, values: Array<string | [number, string]> | null, cats: string[] | null = null): string {
  const tx = name === null ? '' : `<c:tx><c:strRef><c:strCache><c:pt idx="0"><c:v>${name}</c:v></c:pt></c:strCache></c:strRef></c:tx>`;
  const cat = cats ? `<c:cat><c:strRef><c:strCache>${points(cats)}</c:strCache></c:strRef></c:cat>` : '';
  const val = values ? `<c:val><c:numRef><c:numCache>${points(values)}</c:numCache></c:numRef></c:val>` : '';
  return `<c:ser><c:idx val="0"/>${tx}${cat}${val}</c:ser>`;
}

function chart(body: string, title = ''): string {
  return `<c:chartSpace ${C}><c:chart>${title}<c:plotArea><c:barChart>${body}</c:barChart></c:plotArea></c:chart></c:chartSpace>`;
}

describe('readChart and chartToTable', () => {
  it('makes a header and one row per category, without a title row', () => {
    const quarters = ['Q1', 'Q2', 'Q3', 'Q4'];
    const table = chartToTable(readChart(chart(series('Sales', ['1', '2', '3', '4'], quarters) + series('Cost', ['0.5', '1e21', '1e-7', '12.50'], quarters)))!);
    expect(table.rows).toEqual([
      ['类别', 'Sales', 'Cost'],
      ['Q1', '1', '0.5'],
      ['Q2', '2', '1e+21'],
      ['Q3', '3', '1e-7'],
      ['Q4', '4', '12.5'],
    ]);
    expect(table.colW).toEqual([100, 100, 100]);
    expect(table.rowHs).toEqual([]);
    expect(table.cells[0][1]).toEqual({ fill: '#2E5BF0', img: null, sz: 1000, align: 'center', color: '#FFFFFF' });
    expect(table.cells[1]).toEqual([
      { fill: null, img: null, sz: null, align: 'left', color: null },
      { fill: null, img: null, sz: null, align: 'center', color: null },
      { fill: null, img: null, sz: null, align: 'center', color: null },
    ]);
  });

  it.each([
    ['rich text', '<c:title><c:tx><c:rich><a:p><a:r><a:t> 销售</a:t></a:r><a:r><a:t>额 </a:t></a:r></a:p></c:rich></c:tx></c:title>', '销售额'],
    ['a cell reference', '<c:title><c:tx><c:strRef><c:f>S!$A$1</c:f><c:strCache><c:pt idx="0"><c:v> 标题 </c:v></c:pt></c:strCache></c:strRef></c:tx></c:title>', '标题'],
  ])('takes a title from %s into its own row', (_name, title, text) => {
    const table = chartToTable(readChart(chart(series('S', ['1']), title))!);
    expect(table.rows[0]).toEqual([text, '']);
    expect(table.cells[0].map((c) => [c.fill, c.sz, c.align])).toEqual([['#E8EEFF', 1100, 'left'], ['#E8EEFF', 1100, 'center']]);
  });

  it('names unnamed series by position and leaves missing or non-numeric values empty', () => {
    const data = readChart(chart(series('A', ['1', '', 'x', ' 7 ']) + series(null, ['2'])))!;
    expect(data.series[0].vals.slice(0, 3)).toEqual([1, NaN, NaN]);
    expect(chartToTable(data).rows).toEqual([
      ['类别', 'A', '系列2'],
      ['1', '1', '2'],
      ['2', '', ''],
      ['3', '', ''],
      ['4', '7', ''],
    ]);
  });

  it('orders points by index without filling gaps, and numbers rows past the categories', () => {
    const data = readChart(chart(series('S', [[2, '30'], [0, '10'], [1, '20'], [5, '60']], ['a', 'b'])))!;
    expect(data.series[0].vals).toEqual([10, 20, 30, 60]);
    expect(chartToTable(data).rows.map((r) => r[0])).toEqual(['类别', 'a', 'b', '3', '4']);
  });

  it.each([
    ['only scatter series', `<c:chartSpace ${C}><c:chart><c:plotArea><c:scatterChart><c:ser><c:xVal/><c:yVal>${points(['1'])}</c:yVal></c:ser></c:scatterChart></c:plotArea></c:chart></c:chartSpace>`],
    ['series without points', chart(series('S', []))],
    ['a part that is not XML', '<c:chartSpace'],
  ])('gives none for %s', (_name, text) => {
    expect(readChart(text)).toBeNull();
  });
});

describe('readDiagramText', () => {
  const dgm = 'xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram"';
  const data = (texts: string[]) =>
    `<dgm:dataModel ${dgm} xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><dgm:ptLst>${texts
      .map((t) => `<dgm:pt><dgm:t><a:p><a:r><a:t>${t}</a:t></a:r></a:p></dgm:t></dgm:pt>`)
      .join('')}</dgm:ptLst></dgm:dataModel>`;

  it.each([
    [['A', 'A', 'B', 'A'], ['A', 'B', 'A']],
    [['  ', '\u3000', 'x'], ['x']],
    [['两个\n  词\u00a0\u00a0之间'], ['两个 词 之间']],
  ])('%j gives %j', (texts, expected) => {
    expect(readDiagramText(data(texts))).toEqual(expected);
  });

  it('reads only DrawingML text elements, and nothing from a broken part', () => {
    expect(readDiagramText(`<dgm:dataModel ${dgm}><dgm:t>own</dgm:t></dgm:dataModel>`)).toEqual([]);
    expect(readDiagramText('<a:t>')).toEqual([]);
  });
});
