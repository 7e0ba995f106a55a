import JSZip from 'jszip';
import PptxGenJS from 'pptxgenjs';
import { describe, expect, it } from 'vitest';
import { readPresentation } from './readPresentation';
import { fixtureBytes } from '../testPackages';

const PNG_8X8 =
  'iVBORw0KGgoAAAANSUhEUgAAAAgAAAAIAQMAAAD+wSzIAAAABlBMVEXooz3///9qCMMIAAAAC0lEQVQI12NgQAUAABAAAaHFIcEAAAAASUVORK5CYII=';

describe('a deck written by LibreOffice', () => {
  it('reads both slides with the master band, pictures, table, group and every text in order', async () => {
    const { slidePaths, slides } = await readPresentation(await JSZip.loadAsync(fixtureBytes('deck.pptx')));
    expect(slidePaths).toEqual(['ppt/slides/slide1.xml', 'ppt/slides/slide2.xml']);
    const [cover, data] = slides;
    expect([cover.W, cover.H, cover.bgColor, cover.bgImg]).toEqual([10080625, 5670550, '#F4F6FB', '']);

    expect(cover.runs).toEqual(['青岚演示：第一页标题', '要点一：读取幻灯片', '要点二：保留版式', '圆角强调', '第 ', '<number>', ' ', '页']);
    expect(cover.runSources).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
    const summary = cover.shapes.map((s) => [s.isPic, s.fill, s.lines.join('|')]);
    expect(summary).toEqual([
      // The master's band comes first; its placeholders do not.
      [false, '#2E5BF0', ''],
      [false, null, '青岚演示：第一页标题'],
      [false, '#729FCF', '要点一：读取幻灯片|要点二：保留版式'],
      [false, '#FFCC00', '圆角强调'],
      [true, null, ''],
      // The slide-number field shows the slide's number, yet its stored text is listed for replacement.
      [false, null, '第 1 页'],
    ]);
    expect(cover.shapes[3]).toMatchObject({ rounded: true, bold: true, color: '#C00000', align: 'center', anchor: 't', fontSize: 2800 });
    expect(cover.shapes[4].img).toMatch(/^data:image\/png;base64,iVBOR/);

    expect(data.runs).toEqual(['季度数据', '季度', '收入', '成本', '一季度', '120', '80', '组内甲', '组内乙']);
    expect(data.runSources).toEqual(data.runs.map((_, i) => i));
    const table = data.shapes.find((s) => s.table)!.table!;
    expect(table.rows).toEqual([['季度', '收入', '成本'], ['一季度', '120', '80']]);
    expect(table.cells[0][0]).toEqual({ fill: '#729FCF', img: null, sz: 1800, align: null, color: '#000000' });
    expect(data.shapes.slice(-2).map((s) => [s.x, s.lines[0]])).toEqual([[6840000, '组内甲'], [8280000, '组内乙']]);
  });
});

describe('a deck written by pptxgenjs', () => {
  it('reads text, a table, a picture and charts with package-absolute targets', async () => {
    const pptx = new PptxGenJS();
    const first = pptx.addSlide();
    first.background = { color: 'F1F1F1' };
    first.addText('季度报告', { x: 0.5, y: 0.3, w: 9, h: 1, fontSize: 32, bold: true, align: 'center', color: '2E5BF0' });
    first.addTable([[{ text: '地区' }, { text: '销量' }], [{ text: '华东' }, { text: '120' }]], { x: 0.5, y: 1.5, w: 6, fontSize: 12 });
    first.addImage({ data: `image/png;base64,${PNG_8X8}`, x: 7, y: 1.5, w: 1, h: 1 });
    const second = pptx.addSlide();
    const labels = ['Q1', 'Q2'];
    second.addChart(pptx.ChartType.bar, [{ name: 'Sales', labels, values: [1, 2] }, { name: 'Cost', labels, values: [3, 4.5] }], { x: 1, y: 1, w: 4, h: 3, showTitle: true, title: '销售' });
    second.addChart(pptx.ChartType.bar, [{ name: 'Units', labels: [['Q1', 'Q2'], ['2024', '']], values: [7, 8] }], { x: 5, y: 1, w: 4, h: 3 });

    const zip = await JSZip.loadAsync((await pptx.write({ outputType: 'uint8array' })) as Uint8Array);
    const { slides } = await readPresentation(zip);
    expect(slides).toHaveLength(2);

    const [text, table, picture] = slides[0].shapes;
    expect(slides[0].bgColor).toBe('#F1F1F1');
    expect(text).toMatchObject({ lines: ['季度报告'], bold: true, align: 'center', color: '#2E5BF0', fontSize: 3200 });
    expect(table.table!.rows).toEqual([['地区', '销量'], ['华东', '120']]);
    expect(picture).toMatchObject({ isPic: true, img: `data:image/png;base64,${PNG_8X8}` });
    expect(slides[0].runs).toEqual(['季度报告', '地区', '销量', '华东', '120']);

    expect(slides[1].shapes.map((s) => [s.chart?.kind, s.chart?.title, s.chart?.categories, s.chart?.series.map((x) => [x.name, x.values])])).toEqual([
      ['bar', '销售', ['Q1', 'Q2'], [['Sales', [1, 2]], ['Cost', [3, 4.5]]]],
      ['bar', '', ['Q1', 'Q2'], [['Units', [7, 8]]]],
    ]);
  });
});
