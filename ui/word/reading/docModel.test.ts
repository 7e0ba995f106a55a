import { describe, expect, it } from 'vitest';
import { renderParagraph } from '../view/renderBlocks';
import type { DocBlock } from '../../frame/engineReaders';
import { docModelOf } from './docModel';
import type { Paragraph, TextInline } from './model';

// What the .doc reader reports for a heading, a formatted paragraph and one it could not place.
const blocks: DocBlock[] = [
  {
    type: 'p', text: '标题', style: 'Heading 1', outline: 1, before: 240, after: 120,
    runs: [{ text: '标题', hps: 36, font: 'Liberation Serif', fontEa: '黑体', b: true }],
  },
  {
    type: 'p', text: '缩进 红色 x2 高亮', align: 3, left: 720, right: 360, first: -360, line: -300, lineMult: false,
    runs: [
      { text: '缩进 ', hps: 24 },
      { text: '红色', hps: 24, i: true, u: 3, strike: true, color: '#C9211E' },
      { text: ' x', hps: 24 },
      { text: '2', hps: 24, va: 1 },
      { text: ' ', hps: 24 },
      { text: '高亮', hps: 21, hl: 7, shading: '#FFFF00', font: 'A&B "C"' },
    ],
  },
  { type: 'p', text: '无格式' },
];

describe('docModelOf', () => {
  const model = docModelOf(blocks);
  const [heading, body, plain] = model.blocks as Paragraph[];
  const runs = (p: Paragraph) => p.inlines as TextInline[];

  it('keeps each run of the file with its look, and the paragraph look', () => {
    expect(heading!.props).toEqual({ styleId: 'Heading1', before: 240, after: 120, outlineLevel: 0 });
    expect(runs(heading!)[0]!.props).toEqual({ size: 18, fontAscii: 'Liberation Serif', fontEastAsia: '黑体', bold: true });
    expect(body!.props).toEqual({ align: 'both', indLeft: 720, indRight: 360, firstLine: -360, line: 300, lineRule: 'exact' });
    expect(runs(body!).map((r) => r.text).join('')).toBe('缩进 红色 x2 高亮');
    expect(runs(body!)[1]!.props).toEqual({ size: 12, italic: true, underline: 'double', strike: true, color: '#C9211E' });
    expect(runs(body!)[3]!.props.vertAlign).toBe('superscript');
    expect(runs(body!)[5]!.props).toMatchObject({ size: 10.5, highlight: 'yellow', shading: '#FFFF00' });
    expect(body!.markProps).toEqual(runs(body!)[5]!.props);
    expect(runs(plain!)).toEqual([{ kind: 'text', rPrXml: '', props: {}, text: '无格式', after: '' }]);
  });

  it('draws the runs as the file formats them', () => {
    const ctx = {
      doc: document, registry: [], editable: false, noteNumbers: new Map(), comments: new Map(),
      renderedParagraphs: new Set<number>(), renderedTables: new Set<number>(),
    };
    const p = renderParagraph(ctx, body!);
    expect(p.getAttribute('style')).toContain('text-align:justify');
    const red = Array.from(p.querySelectorAll('span')).find((s) => s.textContent === '红色')!;
    expect(red.getAttribute('style')).toContain('font-style:italic');
    expect(red.getAttribute('style')).toContain('color:#C9211E');
  });

  it('writes the look as WordprocessingML in schema order, so a save keeps it', () => {
    expect(heading!.pPrXml).toBe('<w:pPr><w:spacing w:before="240" w:after="120"/><w:outlineLvl w:val="0"/></w:pPr>');
    expect(body!.pPrXml).toBe(
      '<w:pPr><w:spacing w:line="300" w:lineRule="exact"/><w:ind w:left="720" w:right="360" w:hanging="360"/><w:jc w:val="both"/></w:pPr>',
    );
    expect(runs(body!)[1]!.rPrXml).toBe('<w:rPr><w:i/><w:strike/><w:color w:val="C9211E"/><w:sz w:val="24"/><w:u w:val="double"/></w:rPr>');
    expect(runs(body!)[5]!.rPrXml).toBe(
      '<w:rPr><w:rFonts w:ascii="A&amp;B &quot;C&quot;" w:hAnsi="A&amp;B &quot;C&quot;"/><w:sz w:val="21"/><w:highlight w:val="yellow"/><w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/></w:rPr>',
    );
    expect(plain!.pPrXml).toBe('');
  });
});
