import { describe, expect, it } from 'vitest';
import { breakLines } from './breakLines';
import type { PptContent, PptParagraph, PptShape } from '../../frame/engineReaders';
import { legacySlidesFromPpt } from './legacySlidesFromPpt';

describe('breakLines', () => {
  it.each([
    ['short text stays whole', 'Hello world', 200, 20, ['Hello world']],
    ['Latin breaks at spaces', 'alpha beta gamma delta', 60, 20, ['alpha', 'beta', 'gamma', 'delta']],
    ['CJK breaks anywhere', '一二三四五六', 60, 20, ['一二三', '四五六']],
    ['closing punctuation never starts a line', '一二三。四五', 60, 20, ['一二', '三。四', '五']],
    ['a word longer than the line is cut', 'abcdefghij', 22, 20, ['ab', 'cd', 'ef', 'gh', 'ij']],
    ['empty text has no lines', '', 100, 20, []],
  ])('%s', (_, text, width, size, lines) => {
    expect(breakLines(text, width, size)).toEqual(lines);
  });
});

describe('legacySlidesFromPpt', () => {
  const W = 9144000;
  const H = 6858000;

  it('sets the first line as the title and the rest as the body, keeping every word', () => {
    const { slides } = legacySlidesFromPpt({ W, H, slides: [['季度报告', '收入增长 12%', 'Costs fell by three percent']] });
    expect(slides).toHaveLength(1);
    const [title, body] = slides[0].shapes;
    expect(title.lines).toEqual(['季度报告']);
    expect(title.bold).toBe(true);
    expect(title.y).toBeLessThan(body.y);
    expect(body.lines.join(' ')).toBe('收入增长 12% Costs fell by three percent');
    for (const shape of slides[0].shapes) {
      expect(shape.x + shape.cx).toBeLessThanOrEqual(W);
      expect(shape.y + shape.cy).toBeLessThanOrEqual(H);
    }
    expect(slides[0]).toMatchObject({ W, H, runs: [], runSources: [] });
  });

  it.each([
    ['a slide without text has no shapes', [[]], [0]],
    ['a title alone has one shape', [['Only a title']], [1]],
    ['title and body', [['T', 'b']], [2]],
  ])('%s', (_, lines, counts) => {
    expect(legacySlidesFromPpt({ W, H, slides: lines }).slides.map((s) => s.shapes.length)).toEqual(counts);
  });

  it('sets a long body smaller so that it fits its box', () => {
    const long = Array.from({ length: 30 }, (_, i) => `要点 ${i}`);
    const short = legacySlidesFromPpt({ W, H, slides: [['T', 'one point']] }).slides[0].shapes[1];
    const crowded = legacySlidesFromPpt({ W, H, slides: [['T', ...long]] }).slides[0].shapes[1];
    expect(crowded.fontSize).toBeLessThan(short.fontSize);
  });

  it('joins each slide notes and passes the recovery flag; older results have neither', () => {
    const read = legacySlidesFromPpt({ W, H, slides: [['a'], ['b']], notes: [['讲到这里', '停一下'], []], recovered: true });
    expect(read.notes).toEqual(['讲到这里\n停一下', '']);
    expect(read.recovered).toBe(true);
    const old = legacySlidesFromPpt({ W, H, slides: [['a']] });
    expect(old).toMatchObject({ notes: [''], recovered: false });
  });
});

describe('slides from the engine drawings', () => {
  const W = 9144000;
  const H = 6858000;
  const para = (text: string, more: Partial<PptParagraph> = {}): PptParagraph => ({
    text,
    align: 'l',
    size: 0,
    bold: false,
    italic: false,
    underline: false,
    color: null,
    ...more,
  });
  const shape = (more: Partial<PptShape>): PptShape => ({
    x: 914400,
    y: 914400,
    cx: 3657600,
    cy: 914400,
    type: 1,
    fill: null,
    line: null,
    pic: -1,
    ph: '',
    master: false,
    paras: [],
    ...more,
  });

  it('maps anchors, fills, text looks, pictures and the background', () => {
    const content: PptContent = {
      W,
      H,
      slides: [['标题', 'Body']],
      drawings: [
        {
          bg: '#102030',
          shapes: [
            shape({ type: 202, ph: 't', paras: [para('标题', { align: 'c', bold: true, color: '#FF0000' })] }),
            shape({ type: 2, y: 2000000, fill: '#E8EEFC', paras: [para('Body', { size: 24 })] }),
            shape({ type: 75, y: 3000000, pic: 0 }),
            shape({ type: 75, y: 4000000, pic: 1 }),
            shape({ cx: 0, paras: [para('no box')] }),
          ],
        },
      ],
      pictures: [
        { kind: 'png', data: 'iVBORw0KGgo=' },
        { kind: 'emf', data: '' },
      ],
    };
    const [slide] = legacySlidesFromPpt(content).slides;
    expect(slide.bgColor).toBe('#102030');
    expect(slide.shapes).toHaveLength(4);
    const [title, body, png, emf] = slide.shapes;
    expect(title).toMatchObject({ x: 914400, y: 914400, lines: ['标题'], align: 'center', bold: true, color: '#FF0000', fontSize: 3200, anchor: 'ctr' });
    expect(body).toMatchObject({ fill: '#E8EEFC', geometry: { preset: 'roundRect' }, fontSize: 2400, lines: ['Body'], color: '#000000' });
    expect(body.body?.paragraphs[0].runs[0]).toMatchObject({ text: 'Body', style: { size: 2400, color: '#000000' } });
    expect(png).toMatchObject({ isPic: true, img: 'data:image/png;base64,iVBORw0KGgo=' });
    expect(emf).toMatchObject({ isPic: false, img: '', placeholder: 'EMF 图片' });
  });

  const one = (s: PptShape, pictures: PptContent['pictures'] = []) =>
    legacySlidesFromPpt({ W, H, slides: [[]], drawings: [{ bg: null, shapes: [s] }], pictures }).slides[0].shapes[0];

  it.each([
    [1, undefined],
    [202, undefined],
    [3, 'ellipse'],
    [4, 'diamond'],
    [5, 'triangle'],
    [13, 'rightArrow'],
    [20, 'line'],
    [32, 'straightConnector1'],
    [116, 'flowChartTerminator'],
    [0, undefined],
  ])('shape type %i draws as %s', (type, preset) => {
    expect(one(shape({ type })).geometry?.preset).toBe(preset);
  });

  it.each([
    [undefined, { preset: 'roundRect', adjust: { adj: 16667 } }],
    [5400, { preset: 'roundRect', adjust: { adj: 25000 } }],
    [0, { preset: 'rect', adjust: {} }],
  ])('a rounded rectangle with corner %s draws as %o', (adj, geometry) => {
    expect(one(shape({ type: 2, adj, line: '#000000' }))).toMatchObject({ rounded: false, geometry, stroke: { color: '#000000' } });
  });

  it('draws stored points as a path, turns, dashes and anchors text in its margins', () => {
    const drawn = one(
      shape({ type: 1, path: { w: 100, h: 50, d: 'M 0 0 L 100 0 C 100 50 0 50 0 0 Q 5 5 10 0 Z' }, rot: 30 * 65536, dash: 7, line: '#000000', anchor: 4, insets: [0, 1, 2, 3], paras: [para('中')] }),
    );
    expect(drawn.geometry).toEqual({
      preset: 'custom',
      adjust: {},
      paths: [
        {
          w: 100,
          h: 50,
          commands: [
            { op: 'M', pts: [0, 0] },
            { op: 'L', pts: [100, 0] },
            { op: 'C', pts: [100, 50, 0, 50, 0, 0] },
            { op: 'Q', pts: [5, 5, 10, 0] },
            { op: 'Z', pts: [] },
          ],
          fill: true,
          stroke: true,
        },
      ],
    });
    expect(drawn).toMatchObject({ rotation: 30, stroke: { dash: 'lgDash' }, body: { anchor: 'ctr', anchorCenter: true, insets: { l: 0, t: 1, r: 2, b: 3 } } });
  });

  it('strokes lines with their width, colour and arrowheads; no line colour draws no line', () => {
    const thick = one(shape({ type: 20, cy: 0, line: '#FF0000', lw: 76200, tail: 1, head: 5, flipV: true }));
    expect(thick).toMatchObject({
      cy: 0,
      geometry: { preset: 'line' },
      stroke: { color: '#FF0000', width: 76200, dash: 'solid', head: 'arrow', tail: 'triangle' },
      flipV: true,
    });
    expect(one(shape({ type: 3, line: '#336699' })).stroke?.width).toBe(9525);
    expect(one(shape({ type: 3, line: null, lw: 76200 })).stroke).toBeUndefined();
    // A flat box is nothing to draw; a flat line is a line.
    expect(one(shape({ type: 1, cy: 0 }))).toBeUndefined();
  });

  it('crops pictures by their 16.16 fractions and never mirrors text', () => {
    const pic = one(shape({ type: 75, pic: 0, crop: [0x4000, 0, 0x8000, -0x1000] }), [{ kind: 'png', data: 'iVBORw0KGgo=' }]);
    expect(pic.crop).toEqual({ t: 0.25, b: 0, l: 0.5, r: -0.0625 });
    expect(one(shape({ type: 75, pic: -1, crop: [0x4000, 0, 0, 0] })).crop).toBeUndefined();
    const [outline, text] = legacySlidesFromPpt({ W, H, slides: [[]], drawings: [{ bg: null, shapes: [shape({ type: 5, fill: '#FF0000', flipH: true, paras: [para('上')] })] }] }).slides[0].shapes;
    expect(outline).toMatchObject({ flipH: true, fill: '#FF0000', lines: [] });
    expect(outline.body).toBeUndefined();
    expect(text).toMatchObject({ fill: null, lines: ['上'], geometry: { preset: 'triangle' } });
    expect(text.flipH).toBeUndefined();
    const [, turned] = legacySlidesFromPpt({ W, H, slides: [[]], drawings: [{ bg: null, shapes: [shape({ type: 13, flipV: true, paras: [para('下')] })] }] }).slides[0].shapes;
    expect(turned).toMatchObject({ rotation: 180, lines: ['下'] });
    expect(turned.flipV).toBeUndefined();
  });

  it('lays out text alone for slides without a drawing (recovery mode)', () => {
    const read = legacySlidesFromPpt({ W, H, slides: [['a', 'b']], drawings: [], recovered: true });
    expect(read.slides[0].shapes.map((s) => s.lines)).toEqual([['a'], ['b']]);
  });
});
