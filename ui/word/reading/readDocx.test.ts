import { describe, expect, it } from 'vitest';
import { buildPackage } from '../testPackage';
import type { Paragraph, Table, TextInline } from './model';
import { readDocx } from './readDocx';

const run = (text: string, rPr = '') => `<w:r>${rPr ? `<w:rPr>${rPr}</w:rPr>` : ''}<w:t>${text}</w:t></w:r>`;
const para = (content: string, pPr = '') => `<w:p>${pPr ? `<w:pPr>${pPr}</w:pPr>` : ''}${content}</w:p>`;

describe('readDocx', () => {
  it('resolves run and paragraph formatting through defaults, basedOn chains, character styles and direct formatting', async () => {
    const styles =
      '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times" w:eastAsia="宋体"/><w:sz w:val="21"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>' +
      '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:pPr><w:jc w:val="both"/></w:pPr></w:style>' +
      '<w:style w:type="paragraph" w:styleId="Base"><w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="420" w:hanging="210"/></w:pPr><w:rPr><w:b/><w:color w:val="336699"/></w:rPr></w:style>' +
      '<w:style w:type="paragraph" w:styleId="Child"><w:basedOn w:val="Base"/><w:pPr><w:ind w:firstLine="480"/></w:pPr><w:rPr><w:i/><w:sz w:val="32"/></w:rPr></w:style>' +
      '<w:style w:type="character" w:styleId="Strong"><w:rPr><w:u w:val="double"/><w:rFonts w:eastAsia="黑体"/></w:rPr></w:style>' +
      '<w:style w:type="paragraph" w:styleId="LoopA"><w:basedOn w:val="LoopB"/></w:style><w:style w:type="paragraph" w:styleId="LoopB"><w:basedOn w:val="LoopA"/></w:style>';
    const body =
      para(run('a') + run('b', '<w:b w:val="0"/><w:sz w:val="18"/>') + run('c', '<w:rStyle w:val="Strong"/>'), '<w:pStyle w:val="Child"/>') +
      para(run('plain')) +
      para(run('loop'), '<w:pStyle w:val="LoopA"/>');
    const model = await readDocx(await buildPackage({ body, styles }));
    const [child, plain, loop] = model.blocks as Paragraph[];
    const runs = child!.inlines as TextInline[];
    expect(child!.props).toMatchObject({ align: 'both', indLeft: 420, firstLine: 480, after: 160, line: 259 });
    expect(runs[0]!.props).toMatchObject({ fontAscii: 'Times', fontEastAsia: '宋体', size: 16, bold: true, italic: true, color: '#336699' });
    expect(runs[1]!.props).toMatchObject({ size: 9, bold: false, italic: true });
    expect(runs[2]!.props).toMatchObject({ underline: 'double', fontEastAsia: '黑体', bold: true });
    expect((plain!.inlines[0] as TextInline).props).toEqual({ fontAscii: 'Times', fontEastAsia: '宋体', size: 10.5 });
    expect(loop!.inlines).toHaveLength(1);
  });

  it('labels list paragraphs as Word does, with level overrides and restarts', async () => {
    const numbering =
      '<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="chineseCounting"/><w:lvlText w:val="第%1章"/><w:pPr><w:ind w:left="420" w:hanging="420"/></w:pPr></w:lvl>' +
      '<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1.%2"/></w:lvl></w:abstractNum>' +
      '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>' +
      '<w:num w:numId="2"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="5"/></w:lvlOverride></w:num>';
    const item = (numId: number, ilvl: number, text: string) => para(run(text), `<w:numPr><w:ilvl w:val="${ilvl}"/><w:numId w:val="${numId}"/></w:numPr>`);
    const body = item(1, 0, 'a') + item(1, 1, 'b') + item(1, 1, 'c') + item(1, 0, 'd') + item(1, 1, 'e') + item(2, 0, 'f') + item(0, 0, 'g');
    const model = await readDocx(await buildPackage({ body, numbering }));
    const labels = (model.blocks as Paragraph[]).map((p) => p.label?.text);
    expect(labels).toEqual(['第一章', '一.1', '一.2', '第二章', '二.1', '第五章', undefined]);
    expect((model.blocks[0] as Paragraph).props).toMatchObject({ indLeft: 420, firstLine: -420 });
  });

  it('reads merged cells, widths and a nested table; the page size and margins', async () => {
    const tc = (props: string, content: string) => `<w:tc><w:tcPr>${props}</w:tcPr>${content}</w:tc>`;
    const nested = `<w:tbl><w:tblGrid><w:gridCol w:w="500"/></w:tblGrid><w:tr>${tc('', para(run('inner')))}</w:tr></w:tbl>`;
    const body =
      `<w:tbl><w:tblPr><w:tblBorders><w:insideH w:val="single" w:sz="8" w:color="FF0000"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="2000"/><w:gridCol w:w="3000"/></w:tblGrid>` +
      `<w:tr>${tc('<w:gridSpan w:val="2"/>', para(run('wide')))}${tc('<w:vMerge w:val="restart"/>', para(run('tall')))}</w:tr>` +
      `<w:tr>${tc('', para(run('x')))}${tc('', nested + para(''))}${tc('<w:vMerge/>', para(''))}</w:tr>` +
      `<w:tr>${tc('', para(run('y')))}${tc('', para(run('z')))}${tc('<w:vMerge/>', para(''))}</w:tr></w:tbl>`;
    const model = await readDocx(await buildPackage({ body }));
    const table = model.blocks[0] as Table;
    expect(table.gridTw).toEqual([1000, 2000, 3000]);
    expect(table.rows.map((r) => r.cells.map((c) => [c.span, c.rowSpan, c.vMerge ?? '']))).toEqual([
      [[2, 1, ''], [1, 3, 'restart']],
      [[1, 1, ''], [1, 1, ''], [1, 1, 'continue']],
      [[1, 1, ''], [1, 1, ''], [1, 1, 'continue']],
    ]);
    expect(table.borders.insideH).toEqual({ style: 'single', size: 8, color: '#FF0000' });
    expect((table.rows[1]!.cells[1]!.blocks[0] as Table).kind).toBe('table');
    expect(model.tables).toHaveLength(2);
    expect(model.page).toMatchObject({ widthTw: 12240, marginLeftTw: 1800, marginRightTw: 1440 });
  });

  it('shows a text box from Word\'s alternate content by its text, and keeps the whole run for writing', async () => {
    const box =
      '<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor><wp:extent cx="1905000" cy="952500"/><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>' +
      para(run('框内一')) + para(run('框内二')) +
      '</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict/></mc:Fallback></mc:AlternateContent></w:r>';
    const model = await readDocx(await buildPackage({ body: para(run('前') + box) }));
    const atom = (model.blocks[0] as Paragraph).inlines[1]!;
    expect(atom.kind === 'atom' && atom.show).toEqual({ type: 'box', label: '框内一\n框内二', widthPx: 200, heightPx: 100 });
    expect(atom.kind === 'atom' && atom.xml).toBe(box);
  });

  it('reads sections with the headers each names or carries on, and marks page-number fields', async () => {
    const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
    const field = '<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>';
    const rel = (id: string, target: string) => `<Relationship Id="${id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="${target}"/>`;
    const sectPr = '<w:sectPr><w:headerReference w:type="default" r:id="rH1"/><w:headerReference w:type="first" r:id="rH2"/><w:titlePg/><w:pgSz w:w="16838" w:h="11906"/><w:pgMar w:top="720" w:bottom="720" w:left="720" w:right="720" w:header="360" w:footer="360"/><w:cols w:num="2" w:space="425"/></w:sectPr>';
    const model = await readDocx(
      await buildPackage({
        body: para(run('横向'), sectPr) + para(run('纵向')),
        extraRels: rel('rH1', 'header1.xml') + rel('rH2', 'header2.xml'),
        extraParts: { 'word/header1.xml': `<w:hdr ${W}>${para(run('第 ') + field + run(' 页'))}</w:hdr>`, 'word/header2.xml': `<w:hdr ${W}>${para(run('封面'))}</w:hdr>` },
      }),
    );
    const [landscape, portrait] = model.sections!;
    expect(landscape).toMatchObject({ endBlock: 1, endParagraphId: 0, titlePage: true, page: { widthTw: 16838, heightTw: 11906, headerTw: 360 }, columns: { count: 2, spaceTw: 425 } });
    expect(portrait).toMatchObject({ endBlock: 2, titlePage: false, page: { widthTw: 12240 } });
    // The second section names no header: it carries on the first's.
    expect(portrait!.headers.default).toBe(landscape!.headers.default);
    expect(portrait!.headers.first).toBe(landscape!.headers.first);
    const inlines = (landscape!.headers.default![0] as Paragraph).inlines as TextInline[];
    expect(inlines.map((i) => [i.text, i.field])).toEqual([['第 ', undefined], ['1', 'page'], [' 页', undefined]]);
  });

  it('gives table cells their style\'s first-row and banded formatting, beneath their own', async () => {
    const styles =
      '<w:style w:type="table" w:styleId="Grid"><w:tblStylePr w:type="firstRow"><w:rPr><w:b/></w:rPr><w:tcPr><w:shd w:val="clear" w:fill="4472C4"/></w:tcPr></w:tblStylePr>' +
      '<w:tblStylePr w:type="band1Horz"><w:tcPr><w:shd w:val="clear" w:fill="D9E2F3"/></w:tcPr></w:tblStylePr></w:style>';
    const row = (text: string, tcPr = '') => `<w:tr><w:tc>${tcPr ? `<w:tcPr>${tcPr}</w:tcPr>` : ''}${para(run(text))}</w:tc></w:tr>`;
    const body = `<w:tbl><w:tblPr><w:tblStyle w:val="Grid"/><w:tblLook w:firstRow="1" w:noHBand="0"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>${row('head')}${row('odd')}${row('even')}${row('own', '<w:shd w:val="clear" w:fill="FF0000"/>')}</w:tbl>`;
    const table = (await readDocx(await buildPackage({ body, styles }))).blocks[0] as Table;
    const cells = table.rows.map((r) => r.cells[0]!);
    expect(cells.map((c) => c.shading)).toEqual(['#4472C4', '#D9E2F3', undefined, '#FF0000']);
    expect(cells.map((c) => ((c.blocks[0] as Paragraph).inlines[0] as TextInline).props.bold)).toEqual([true, undefined, undefined, undefined]);
  });

  it('places an anchored picture by its wrapping and side, over or behind the text', async () => {
    const anchor = (wrap: string, positionH: string, attrs = '') =>
      `<w:r><w:drawing><wp:anchor${attrs}><wp:positionH relativeFrom="column">${positionH}</wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>95250</wp:posOffset></wp:positionV><wp:extent cx="952500" cy="952500"/>${wrap}<a:graphic><a:graphicData><a:blip r:embed="rIdImg"/></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>`;
    const body = para(anchor('<wp:wrapSquare wrapText="bothSides"/>', '<wp:align>right</wp:align>') + anchor('<wp:wrapTopAndBottom/>', '<wp:align>center</wp:align>') + anchor('<wp:wrapNone/>', '<wp:posOffset>190500</wp:posOffset>') + anchor('<wp:wrapNone/>', '<wp:posOffset>0</wp:posOffset>', ' behindDoc="1"'));
    const model = await readDocx(
      await buildPackage({
        body,
        extraRels: '<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/a.png"/>',
        extraParts: { 'word/media/a.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47]) },
      }),
    );
    const places = (model.blocks[0] as Paragraph).inlines.map((i) => i.kind === 'atom' && i.show.type === 'image' && i.show.place);
    expect(places).toEqual([
      { wrap: 'square', side: 'right', leftPx: 0, topPx: 10 },
      { wrap: 'topAndBottom', side: 'center', leftPx: 0, topPx: 10 },
      { wrap: 'none', side: 'left', leftPx: 20, topPx: 10 },
      { wrap: 'none', side: 'left', leftPx: 0, topPx: 10, behind: true },
    ]);
  });

  it('refuses a package without a document part, and damaged XML, with a message', async () => {
    const JSZip = (await import('jszip')).default;
    const zip = new JSZip();
    zip.file('a.txt', 'x');
    await expect(readDocx(await zip.generateAsync({ type: 'uint8array' }))).rejects.toThrow('文件内容与扩展名不符');
    zip.file('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>');
    await expect(readDocx(await zip.generateAsync({ type: 'uint8array' }))).rejects.toThrow(/document\.xml/);
    zip.file('word/document.xml', '<w:document><w:body><w:p></w:body></w:document>');
    await expect(readDocx(await zip.generateAsync({ type: 'uint8array' }))).rejects.toThrow(/XML 损坏/);
  });
});
