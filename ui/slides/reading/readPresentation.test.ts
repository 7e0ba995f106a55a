import JSZip from 'jszip';
import { describe, expect, it, vi } from 'vitest';
import type { SlideShape } from '../model';
import { notesPageSize, readPresentation } from './readPresentation';
import { deck, graphicFrame, NAMESPACES, packageOf, para, pic, rels, slidePart, sp, xfrm } from '../testPackages';

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47]);
const PNG_URL = 'data:image/png;base64,iVBORw==';
const LAYOUT = 'ppt/slideLayouts/slideLayout1.xml';
const MASTER = 'ppt/slideMasters/slideMaster1.xml';
const BIG = xfrm(0, 0, 9144000, 5143500);

async function onlySlide(shapeTree: string, parts: Record<string, string | Uint8Array> = {}, ...extra: Array<[string, string, string]>) {
  const { slides } = await readPresentation(deck([['ppt/slides/slide1.xml', slidePart(shapeTree), ...extra]], parts));
  return slides[0];
}

const boxOf = (s: SlideShape) => [s.x, s.y, s.cx, s.cy];

describe('listing slides and the slide size', () => {
  it('reads numbered slide parts in number order, and nothing else', async () => {
    const empty = slidePart('');
    const zip = packageOf({
      'ppt/slides/slide10.xml': empty,
      'ppt/slides/slide2.xml': empty,
      'ppt/slides/slide1.xml': empty,
      'ppt/slides/Slide3.xml': empty,
      'ppt/slides/slide3.xml.bak': empty,
      'ppt/slides/slide.xml': empty,
    });
    const { slidePaths, slides } = await readPresentation(zip);
    expect(slidePaths).toEqual(['ppt/slides/slide1.xml', 'ppt/slides/slide2.xml', 'ppt/slides/slide10.xml']);
    expect(slides[0]).toEqual({ W: 12192000, H: 6858000, bgColor: '#FFFFFF', bgImg: '', shapes: [], runs: [], runSources: [] });
  });

  it.each([
    [null, [12192000, 6858000]],
    ['<p:sldSz cy="5143500"/>', [12192000, 5143500]],
    ['<p:sldSz cx="0" cy="x"/>', [12192000, 6858000]],
    ['<p:sldSz cx="9144000" cy="6858000"/>', [9144000, 6858000]],
  ])('slide size from %s', async (sldSz, size) => {
    const files: Record<string, string> = { 'ppt/slides/slide1.xml': slidePart('') };
    if (sldSz !== null) files['ppt/presentation.xml'] = `<p:presentation ${NAMESPACES}>${sldSz}</p:presentation>`;
    const { slides } = await readPresentation(packageOf(files));
    expect([slides[0].W, slides[0].H]).toEqual(size);
  });

  it('reads a part that is not well-formed XML as an empty slide, and lets a damaged entry fail the reading', async () => {
    expect((await readPresentation(packageOf({ 'ppt/slides/slide1.xml': '<p:sld><p:cSld>' }))).slides[0].shapes).toEqual([]);

    const text = slidePart(sp({ box: BIG, paragraphs: para(['正文'.repeat(2000)]) }));
    const bytes = await packageOf({ 'ppt/slides/slide1.xml': text }).generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
    bytes.fill(0xff, 200, 260);
    await expect(readPresentation(await JSZip.loadAsync(bytes))).rejects.toThrow();
  });
});

describe('placeholder geometry', () => {
  const layout = slidePart(
    sp({ ph: 'type="title"', box: xfrm(1, 1, 10, 10) }) +
      sp({ ph: 'type="pic"', box: xfrm(2, 2, 20, 20) }) +
      sp({ ph: 'idx="7"', box: xfrm(3, 3, 30, 30) }) +
      // No box of its own: the master's body#1.
      sp({ ph: 'idx="1"' }),
    { root: 'p:sldLayout' },
  );
  const master = slidePart(
    sp({ ph: 'idx="1"', box: xfrm(4, 4, 40, 40) }) + sp({ ph: 'type="dt" idx="9"', box: xfrm(5, 5, 50, 50) }),
    { root: 'p:sldMaster' },
  );

  it.each([
    ['a title takes the layout title', 'type="title"', [1, 1, 10, 10]],
    ['a missing idx falls back to the type without idx', 'type="pic" idx="3"', [2, 2, 20, 20]],
    ['then to a body placeholder of that idx', 'type="chart" idx="7"', [3, 3, 30, 30]],
    ['a layout placeholder without a box takes the master\'s', 'idx="1"', [4, 4, 40, 40]],
    ['a master placeholder the layout lacks is never used', 'type="dt" idx="9"', null],
    ['an own box wins', 'type="title"', [7, 7, 70, 70], xfrm(7, 7, 70, 70)],
  ])('%s', async (_name, ph, expected, box = '') => {
    const slide = await onlySlide(sp({ ph, box, paragraphs: para(['文']) }), { [LAYOUT]: layout, [MASTER]: master });
    expect(slide.shapes.map(boxOf)).toEqual(expected ? [expected] : []);
    expect(slide.runs).toEqual(['文']);
  });
});

describe('shapes', () => {
  it('maps a grouped picture through the group transform', async () => {
    const group =
      '<p:grpSp><p:nvGrpSpPr/><p:grpSpPr><a:xfrm><a:off x="1000" y="1000"/><a:ext cx="2000" cy="2000"/><a:chOff x="0" y="0"/><a:chExt cx="1000" cy="1000"/></a:xfrm></p:grpSpPr>' +
      pic('rImg', xfrm(100, 100, 300, 400)) +
      '</p:grpSp>';
    const slide = await onlySlide(group, { 'ppt/media/image1.png': PNG }, ['rImg', 'image', '../media/image1.png']);
    expect(slide.shapes).toHaveLength(1);
    expect(slide.shapes[0]).toMatchObject({ x: 1200, y: 1200, cx: 600, cy: 800, isPic: true, img: PNG_URL, fill: null });
  });

  it('composes nested group transforms and leaves a group without child extents unscaled', async () => {
    const inner =
      '<p:grpSp><p:grpSpPr><a:xfrm><a:off x="10" y="10"/><a:ext cx="20" cy="20"/><a:chOff x="0" y="0"/><a:chExt cx="10" cy="10"/></a:xfrm></p:grpSpPr>' +
      sp({ box: xfrm(1, 1, 1, 1) }) +
      '</p:grpSp>';
    const outer = `<p:grpSp><p:grpSpPr><a:xfrm><a:off x="100" y="100"/><a:ext cx="300" cy="300"/><a:chOff x="0" y="0"/><a:chExt cx="100" cy="100"/></a:xfrm></p:grpSpPr>${inner}</p:grpSp>`;
    const flat = `<p:grpSp><p:grpSpPr><a:xfrm><a:off x="5" y="5"/><a:ext cx="1" cy="1"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="1"/></a:xfrm></p:grpSpPr>${sp({ box: xfrm(1, 2, 3, 4) })}</p:grpSp>`;
    const slide = await onlySlide(outer + flat);
    expect(slide.shapes.map(boxOf)).toEqual([[136, 136, 6, 6], [1, 2, 3, 4]]);
  });

  it('keeps each run\'s own properties and each paragraph\'s alignment', async () => {
    const paragraphs =
      para([['一', '<a:rPr sz="2400" b="1"><a:solidFill><a:srgbClr val="ff0000"/></a:solidFill></a:rPr>'], ['二', '<a:rPr sz="1000" i="1"/>']], '<a:pPr algn="ctr"/>') +
      para([['三', '<a:rPr sz="2000" b="0" u="sng"/>']], '<a:pPr algn="r"/>') +
      para([]) +
      para([['四', '<a:rPr><a:solidFill><a:schemeClr val="accent6"/></a:solidFill></a:rPr>']]);
    const [shape] = (await onlySlide(sp({ box: BIG, paragraphs }))).shapes;
    const runs = shape.body!.paragraphs.map((p) => p.runs.map((r) => [r.text, r.style.size, r.style.bold, r.style.italic, r.style.underline, r.style.color]));
    expect(runs).toEqual([
      [['一', 2400, true, false, false, '#FF0000'], ['二', 1000, false, true, false, '#000000']],
      [['三', 2000, false, false, true, '#000000']],
      [],
      [['四', 1800, false, false, false, '#000000']],
    ]);
    expect(shape.body!.paragraphs.map((p) => p.align)).toEqual(['center', 'right', 'left', 'left']);
    // The old single-style fields still describe the first run, for readers of the plain record.
    expect(shape).toMatchObject({ lines: ['一二', '三', '', '四'], fontSize: 2400, bold: true, color: '#FF0000', align: 'center' });
  });

  it.each([
    ['fontScale and spacing reduction are kept', '<a:bodyPr><a:normAutofit fontScale="62500" lnSpcReduction="20000"/></a:bodyPr>', { fontScale: 0.625, spacingReduction: 0.2, shrinkToFit: true, anchor: 't' }],
    ['normAutofit without a scale shrinks when drawn', '<a:bodyPr anchor="b"><a:normAutofit/></a:bodyPr>', { fontScale: 1, shrinkToFit: true, anchor: 'b' }],
    ['an unknown anchor is the top', '<a:bodyPr anchor="just"/>', { anchor: 't', shrinkToFit: false }],
    ['insets, columns and vertical text', '<a:bodyPr lIns="0" tIns="12700" numCol="2" spcCol="91440" vert="eaVert" wrap="none"/>', { insets: { l: 0, t: 12700, r: 91440, b: 45720 }, columns: 2, columnGap: 91440, vertical: 'eaVert', wrap: false }],
  ])('%s', async (_name, bodyPr, expected) => {
    const [shape] = (await onlySlide(sp({ box: BIG, bodyPr, paragraphs: para(['字']) }))).shapes;
    expect(shape.body).toMatchObject(expected);
  });

  it('reads fills and rounding of shapes and keeps texts of shapes without a box', async () => {
    const tree =
      sp({ box: xfrm(0, 0, 10, 10), spPr: '<a:prstGeom prst="roundRect"/><a:solidFill><a:srgbClr val="00ff00"/></a:solidFill>' }) +
      sp({ box: xfrm(0, 0, 10, 10), spPr: '<a:blipFill><a:blip r:embed="rImg"/></a:blipFill>' }) +
      sp({ paragraphs: para(['无框']) }) +
      pic('rMissing', xfrm(0, 0, 10, 10));
    const slide = await onlySlide(tree, { 'ppt/media/image1.png': PNG }, ['rImg', 'image', '../media/image1.png']);
    expect(slide.shapes.map((s) => [s.fill, s.img, s.rounded, s.isPic])).toEqual([
      ['#00FF00', '', true, false],
      [null, PNG_URL, false, false],
      [null, '', false, true],
    ]);
    expect(slide.runs).toEqual(['无框']);
  });
});

describe('graphic frames', () => {
  const table =
    '<a:tbl><a:tblGrid><a:gridCol w="300"/><a:gridCol w="100"/></a:tblGrid>' +
    '<a:tr h="500"><a:tc><a:txBody><a:bodyPr/><a:p><a:pPr algn="ctr"/><a:r><a:rPr sz="1200"><a:solidFill><a:srgbClr val="abcdef"/></a:solidFill></a:rPr><a:t>甲</a:t></a:r><a:fld id="1" type="slidenum"><a:t>2</a:t></a:fld></a:p><a:p><a:r><a:rPr sz="900"/><a:t>乙</a:t></a:r></a:p></a:txBody>' +
    '<a:tcPr><a:solidFill><a:srgbClr val="ff0000"/></a:solidFill></a:tcPr></a:tc><a:tc><a:txBody><a:bodyPr/><a:p/></a:txBody></a:tc></a:tr>' +
    '<a:tr><a:tc gridSpan="2"><a:txBody><a:p><a:pPr algn="just"/><a:r><a:t>丙</a:t></a:r></a:p></a:txBody><a:tcPr><a:blipFill><a:blip r:embed="rImg"/></a:blipFill></a:tcPr></a:tc><a:tc hMerge="1"/></a:tr></a:tbl>';

  it('reads a table cell by cell', async () => {
    const slide = await onlySlide(graphicFrame(xfrm(1, 2, 3, 4, 'p:xfrm'), table), { 'ppt/media/image1.png': PNG }, ['rImg', 'image', '../media/image1.png']);
    expect(slide.shapes).toEqual([
      {
        x: 1, y: 2, cx: 3, cy: 4, isPic: false, lines: [], color: '#1A2233', fontSize: 1400, bold: false, align: 'left', img: '', fill: null, rounded: false,
        table: {
          colW: [300, 100],
          rows: [['甲2\n乙', ''], ['丙', '']],
          rowHs: [500, 0],
          cells: [
            [
              { fill: '#FF0000', img: null, sz: 1200, align: 'center', color: '#ABCDEF' },
              { fill: null, img: null, sz: null, align: null, color: null },
            ],
            [
              { fill: null, img: PNG_URL, sz: null, align: null, color: null },
              { fill: null, img: null, sz: null, align: null, color: null },
            ],
          ],
        },
      },
    ]);
    expect(slide.runs).toEqual(['甲', '2', '乙', '丙']);
  });

  const chartRef = '<c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" r:id="rChart"/>';
  const diagramRef = '<dgm:relIds xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" r:dm="rData"/>';
  const chartPart = (vals: string) =>
    `<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart><c:plotArea><c:barChart><c:ser><c:val><c:numRef><c:numCache>${vals}</c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>`;
  const dataPart = '<dgm:dataModel xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:t>步骤一</a:t><a:t>步骤二</a:t></dgm:dataModel>';
  const unsupported = { lines: [], color: '#8a6d1a', fontSize: 1400, align: 'center', placeholder: '图表 / SmartArt 等复杂对象暂不支持预览' };

  it.each([
    ['a chart with values is drawn from them', chartRef, chartPart('<c:pt idx="0"><c:v>5</c:v></c:pt>'), '', { fontSize: 1200, align: 'left', lines: [], chart: { kind: 'bar', categories: ['1'], series: [{ name: '系列1', values: [5] }] } }],
    ['a chart without values falls to the diagram text', chartRef + diagramRef, chartPart(''), dataPart, { fontSize: 1200, color: '#1A2233', lines: ['步骤一', '步骤二'] }],
    ['a missing chart part gives the labelled box', chartRef, null, '', unsupported],
    ['anything else gives the labelled box', '<a:unknown/>', '', '', unsupported],
  ])('%s', async (_name, graphicData, chart, data, expected) => {
    const parts: Record<string, string> = { 'ppt/diagrams/data1.xml': data };
    if (chart !== null) parts['ppt/charts/chart1.xml'] = chart;
    const slide = await onlySlide(graphicFrame(xfrm(0, 0, 5, 5, 'p:xfrm'), graphicData), parts, ['rChart', 'chart', '/ppt/charts/chart1.xml'], ['rData', 'diagramData', '../diagrams/data1.xml']);
    const { table, ...rest } = expected as { table?: { rows: string[][] } };
    expect(slide.shapes).toHaveLength(1);
    expect(slide.shapes[0]).toMatchObject({ isPic: false, bold: false, img: '', fill: null, rounded: false, ...rest });
    expect(slide.shapes[0].anchor).toBeUndefined();
    if (table) expect(slide.shapes[0].table).toMatchObject(table);
    else expect(slide.shapes[0].table).toBeUndefined();
  });
  it('draws a diagram from its drawing part, its shapes placed in the frame and marked as a diagram’s', async () => {
    const dsp = 'xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"';
    const data = dataPart.replace('</dgm:dataModel>', '<dgm:extLst><a:ext><dsp:dataModelExt xmlns:dsp="x" relId="rDrawing"/></a:ext></dgm:extLst></dgm:dataModel>');
    const drawing = `<dsp:drawing ${dsp}><dsp:spTree><dsp:nvGrpSpPr/><dsp:grpSpPr/><dsp:sp><dsp:nvSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvSpPr/></dsp:nvSpPr><dsp:spPr>${xfrm(1, 2, 3, 3)}<a:prstGeom prst="ellipse"/></dsp:spPr><dsp:txBody><a:bodyPr/><a:p><a:r><a:t>步骤一</a:t></a:r></a:p></dsp:txBody></dsp:sp></dsp:spTree></dsp:drawing>`;
    const slide = await onlySlide(
      graphicFrame(xfrm(10, 20, 5, 5, 'p:xfrm'), diagramRef),
      { 'ppt/diagrams/data1.xml': data, 'ppt/diagrams/drawing1.xml': drawing },
      ['rData', 'diagramData', '../diagrams/data1.xml'],
      ['rDrawing', 'diagramDrawing', '../diagrams/drawing1.xml'],
    );
    expect(slide.shapes).toHaveLength(1);
    expect(slide.shapes[0]).toMatchObject({ x: 11, y: 22, diagram: true, geometry: { preset: 'ellipse' } });
    // Its text is listed, but written nowhere: no slide element holds it, and its shape names no data point.
    expect([slide.runs, slide.runSources, slide.diagramRuns]).toEqual([['步骤一'], [-1], undefined]);
  });
});

describe('inheritance from layout and master', () => {
  const logo = (name: string, x: number) => sp({ box: xfrm(x, 0, 10, 10), paragraphs: para([name]) });
  const parts = {
    [LAYOUT]: slidePart(logo('版式', 2) + sp({ ph: 'type="title"', box: xfrm(0, 0, 9, 9), paragraphs: para(['标题占位']) }), { root: 'p:sldLayout' }),
    [MASTER]: slidePart(logo('母版', 1) + sp({ ph: 'type="body" idx="1"', box: xfrm(0, 0, 9, 9) }), {
      root: 'p:sldMaster',
      bg: '<p:bg><p:bgPr><a:solidFill><a:schemeClr val="accent2"/></a:solidFill></p:bgPr></p:bg>',
      after: '<p:clrMap bg1="lt1" tx1="dk1" accent2="accent2"/>',
    }),
    'ppt/slideMasters/_rels/slideMaster1.xml.rels': rels(['rT', 'theme', '../theme/theme1.xml']),
    'ppt/theme/theme1.xml': `<a:theme ${NAMESPACES}><a:themeElements><a:clrScheme name="x"><a:accent2><a:srgbClr val="ed7d31"/></a:accent2></a:clrScheme></a:themeElements></a:theme>`,
  };

  it('draws the master\'s shapes, then the layout\'s, then the slide\'s, reading each part once', async () => {
    const zip = deck(
      [
        ['ppt/slides/slide1.xml', slidePart(logo('一', 3))],
        ['ppt/slides/slide2.xml', slidePart(logo('二', 4))],
      ],
      parts,
    );
    const layoutRead = vi.spyOn(zip.file(LAYOUT)!, 'async');
    const masterRead = vi.spyOn(zip.file(MASTER)!, 'async');
    const { slides } = await readPresentation(zip);
    expect(slides.map((s) => s.shapes.map((shape) => shape.lines[0]))).toEqual([
      ['母版', '版式', '一'],
      ['母版', '版式', '二'],
    ]);
    expect(slides.map((s) => s.runs)).toEqual([['一'], ['二']]);
    expect(slides[1].shapes[0]).toBe(slides[0].shapes[0]);
    expect(slides.map((s) => s.bgColor)).toEqual(['#ED7D31', '#ED7D31']);
    expect(layoutRead).toHaveBeenCalledTimes(1);
    expect(masterRead).toHaveBeenCalledTimes(1);
  });

  it('ends on a cycle between a layout and its master', async () => {
    const zip = deck([['ppt/slides/slide1.xml', slidePart('')]], {
      ...parts,
      'ppt/slideLayouts/_rels/slideLayout1.xml.rels': rels(['rM', 'slideMaster', 'slideLayout1.xml']),
    });
    const { slides } = await readPresentation(zip);
    expect(slides[0].shapes.map((s) => s.lines[0])).toEqual(['版式']);
  });

  const solid = (hex: string) => `<p:bg><p:bgPr><a:solidFill><a:srgbClr val="${hex}"/></a:solidFill></p:bgPr></p:bg>`;
  const picture = (id: string) => `<p:bg><p:bgPr><a:blipFill><a:blip r:embed="${id}"/></a:blipFill></p:bgPr></p:bg>`;
  it.each([
    ['the slide\'s own', solid('111111'), solid('222222'), ['#111111', '']],
    ['the layout\'s', '', solid('222222'), ['#222222', '']],
    ['the layout\'s picture', '', picture('rImg'), ['#FFFFFF', PNG_URL]],
    ['the master\'s when neither has one', '', '', ['#ED7D31', '']],
    ['none past a missing picture', picture('rGone'), solid('222222'), ['#FFFFFF', '']],
  ])('takes %s background', async (_name, slideBg, layoutBg, expected) => {
    const zip = deck([['ppt/slides/slide1.xml', slidePart('', { bg: slideBg }), ['rGone', 'image', '../media/gone.png']]], {
      ...parts,
      [LAYOUT]: slidePart('', { root: 'p:sldLayout', bg: layoutBg }),
      'ppt/slideLayouts/_rels/slideLayout1.xml.rels': rels(['rM', 'slideMaster', '../slideMasters/slideMaster1.xml'], ['rImg', 'image', '../media/image1.png']),
      'ppt/media/image1.png': PNG,
    });
    const { slides } = await readPresentation(zip);
    expect([slides[0].bgColor, slides[0].bgImg]).toEqual(expected);
  });
});

describe('texts and the elements they came from', () => {
  it('records each text\'s DrawingML element, and -1 for text of other namespaces', async () => {
    const math =
      '<a:p><a:r><a:t>设</a:t></a:r><a14:m xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main"><m:oMathPara xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></m:oMathPara></a14:m></a:p>';
    const alternate =
      '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="x">' +
      sp({ box: BIG, paragraphs: para(['替代']) }) +
      '</mc:Choice></mc:AlternateContent>';
    const boxless = graphicFrame('', '<a:tbl><a:tr><a:tc><a:txBody><a:p><a:r><a:t>无框表</a:t></a:r></a:p></a:txBody></a:tc></a:tr></a:tbl>');
    const tree =
      sp({ box: BIG, paragraphs: para(['甲']) }) +
      alternate +
      sp({ box: BIG, paragraphs: math }) +
      boxless +
      sp({ box: BIG, paragraphs: `<a:p><a:fld id="f" type="slidenum"><a:t>7</a:t></a:fld></a:p>` }) +
      sp({ ph: 'type="ftr"', paragraphs: para(['页脚']) });
    const slide = await onlySlide(tree);
    expect(slide.runs).toEqual(['甲', '替代', '设', 'x', '7', '页脚']);
    // DrawingML t elements in document order: 甲 0, 替代 1 (the only choice, drawn), 设 2, 无框表 3, 7 4, 页脚 5.
    expect(slide.runSources).toEqual([0, 1, 2, -1, 4, 5]);
  });
});

describe('the notes page size', () => {
  const notesSz = (attrs: string) => new DOMParser().parseFromString(`<p:notesSz ${NAMESPACES} ${attrs}/>`, 'application/xml').documentElement;
  it.each([
    ['as stated', 'cx="6858000" cy="9144000"', { W: 6858000, H: 9144000 }],
    ['missing a side', 'cx="6858000"', null],
    ['zero or negative', 'cx="0" cy="-5"', null],
    ['beyond what the format allows', 'cx="6858000" cy="99999999999"', null],
  ])('%s', (_name, attrs, expected) => {
    expect(notesPageSize(notesSz(attrs))).toEqual(expected);
  });
  it('is absent without the element', () => expect(notesPageSize(null)).toBeNull());
});
