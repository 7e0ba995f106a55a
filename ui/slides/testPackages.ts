import JSZip from 'jszip';
import { readFileSync } from 'node:fs';
import path from 'node:path';

/** Bytes of a committed fixture next to this file. */
export function fixtureBytes(name: string): Uint8Array {
  return new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures', name)));
}

export const NAMESPACES =
  'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' +
  'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' +
  'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"';

const TYPE_BASE = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/';

/** A relationship part: [id, type's last segment, target]. */
export function rels(...entries: Array<[string, string, string]>): string {
  const body = entries.map(([id, type, target]) => `<Relationship Id="${id}" Type="${TYPE_BASE}${type}" Target="${target}"/>`);
  return `<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${body.join('')}</Relationships>`;
}

/** A slide, layout or master part (root element name) with the given shape tree and optional background. */
export function slidePart(shapeTree: string, { root = 'p:sld', bg = '', after = '' } = {}): string {
  return `<${root} ${NAMESPACES}><p:cSld>${bg}<p:spTree>${shapeTree}</p:spTree></p:cSld>${after}</${root}>`;
}

export function xfrm(x: number, y: number, cx: number, cy: number, tag = 'a:xfrm'): string {
  return `<${tag}><a:off x="${x}" y="${y}"/><a:ext cx="${cx}" cy="${cy}"/></${tag}>`;
}

/** A text shape; `ph` is the inside of a placeholder element's attributes, `box` its own xfrm. */
export function sp({ ph, box = '', paragraphs = '', bodyPr = '', spPr = '' }: { ph?: string; box?: string; paragraphs?: string; bodyPr?: string; spPr?: string }): string {
  const nv = `<p:nvSpPr><p:cNvPr id="2" name="s"/><p:cNvSpPr/><p:nvPr>${ph === undefined ? '' : `<p:ph ${ph}/>`}</p:nvPr></p:nvSpPr>`;
  const body = paragraphs || bodyPr ? `<p:txBody>${bodyPr || '<a:bodyPr/>'}${paragraphs}</p:txBody>` : '';
  return `<p:sp>${nv}<p:spPr>${box}${spPr}</p:spPr>${body}</p:sp>`;
}

/** A paragraph of runs; each run is its text, optionally with run properties. */
export function para(runs: Array<string | [string, string]>, pPr = ''): string {
  const body = runs.map((r) => (typeof r === 'string' ? `<a:r><a:t>${r}</a:t></a:r>` : `<a:r>${r[1]}<a:t>${r[0]}</a:t></a:r>`));
  return `<a:p>${pPr}${body.join('')}</a:p>`;
}

export function pic(embed: string, box: string): string {
  return `<p:pic><p:nvPicPr><p:cNvPr id="3" name="p"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="${embed}"/></p:blipFill><p:spPr>${box}</p:spPr></p:pic>`;
}

export function graphicFrame(box: string, graphicData: string, ph = ''): string {
  return `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="g"/><p:cNvGraphicFramePr/><p:nvPr>${ph}</p:nvPr></p:nvGraphicFramePr>${box}<a:graphic><a:graphicData>${graphicData}</a:graphicData></a:graphic></p:graphicFrame>`;
}

/** The content-type part every package has; the package layer refuses one without it. */
export const CONTENT_TYPES =
  '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/></Types>';

/** A package holding exactly these entries. */
export function packageOf(files: Record<string, string | Uint8Array>): JSZip {
  const zip = new JSZip();
  for (const [name, content] of Object.entries(files)) zip.file(name, content);
  return zip;
}

/**
 * A one-layout, one-master deck: the layout and master default to empty shape trees, and the
 * slides are given as [path, part, relationships beyond the layout].
 */
export function deck(
  slides: Array<[string, string, ...Array<[string, string, string]>]>,
  parts: Record<string, string | Uint8Array> = {},
): JSZip {
  const files: Record<string, string | Uint8Array> = {
    '[Content_Types].xml': CONTENT_TYPES,
    'ppt/slideLayouts/slideLayout1.xml': slidePart('', { root: 'p:sldLayout' }),
    'ppt/slideLayouts/_rels/slideLayout1.xml.rels': rels(['rId1', 'slideMaster', '../slideMasters/slideMaster1.xml']),
    'ppt/slideMasters/slideMaster1.xml': slidePart('', { root: 'p:sldMaster' }),
  };
  for (const [slidePath, part, ...extra] of slides) {
    files[slidePath] = part;
    const slash = slidePath.lastIndexOf('/');
    files[`${slidePath.slice(0, slash)}/_rels/${slidePath.slice(slash + 1)}.rels`] = rels(
      ['rLayout', 'slideLayout', '../slideLayouts/slideLayout1.xml'],
      ...extra,
    );
  }
  return packageOf({ ...files, ...parts });
}

const DGM = 'http://schemas.openxmlformats.org/drawingml/2006/diagram';
const DSP = 'http://schemas.microsoft.com/office/drawing/2008/diagram';

/**
 * A SmartArt diagram's data and drawing parts shaped as PowerPoint writes them: a document point,
 * one node point per entry (paragraphs given as arrays of runs), a presentation point per node
 * that its drawn shape names by model id, `parOf` and `presOf` connections, and the drawing part
 * named from the data part through relationship `rDrawing`.
 */
export function smartArtParts(nodes: Array<string[][]>): { data: string; drawing: string } {
  const body = (paragraphs: string[][], tag: string) =>
    `<${tag}><a:bodyPr/><a:lstStyle/>${paragraphs.map((runs) => `<a:p>${runs.map((r) => `<a:r><a:rPr lang="zh-CN"/><a:t>${r}</a:t></a:r>`).join('')}</a:p>`).join('')}</${tag}>`;
  const points = nodes
    .map(
      (paragraphs, i) =>
        `<dgm:pt modelId="{N${i}}">${body(paragraphs, 'dgm:t')}</dgm:pt>` +
        `<dgm:pt modelId="{P${i}}" type="parTrans" cxnId="{C${i}}"><dgm:prSet/><dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang="zh-CN"/></a:p></dgm:t></dgm:pt>` +
        `<dgm:pt modelId="{S${i}}" type="pres"><dgm:prSet presAssocID="{N${i}}" presName="node" presStyleLbl="node1" presStyleIdx="${i}" presStyleCnt="${nodes.length}"/><dgm:spPr/></dgm:pt>`,
    )
    .join('');
  const cxns = nodes
    .map((_, i) => `<dgm:cxn modelId="{C${i}}" srcId="{D}" destId="{N${i}}" srcOrd="${i}" destOrd="0"/><dgm:cxn modelId="{Q${i}}" type="presOf" srcId="{N${i}}" destId="{S${i}}" srcOrd="0" destOrd="0" presId="urn:x"/>`)
    .join('');
  const data =
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<dgm:dataModel xmlns:dgm="${DGM}" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">` +
    `<dgm:ptLst><dgm:pt modelId="{D}" type="doc"><dgm:prSet/><dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang="zh-CN"/></a:p></dgm:t></dgm:pt>${points}</dgm:ptLst>` +
    `<dgm:cxnLst>${cxns}</dgm:cxnLst><dgm:bg/><dgm:whole/><dgm:extLst><a:ext uri="http://schemas.microsoft.com/office/drawing/2008/diagram"><dsp:dataModelExt xmlns:dsp="${DSP}" relId="rDrawing" minVer="${DGM}"/></a:ext></dgm:extLst></dgm:dataModel>`;
  const shapes = nodes
    .map(
      (paragraphs, i) =>
        `<dsp:sp modelId="{S${i}}"><dsp:nvSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvSpPr/></dsp:nvSpPr><dsp:spPr>${xfrm(i * 2000000, 0, 1800000, 1000000)}<a:prstGeom prst="roundRect"><a:avLst/></a:prstGeom></dsp:spPr>` +
        `${body(paragraphs, 'dsp:txBody').replace('<a:bodyPr/>', '<a:bodyPr anchor="ctr"/>')}</dsp:sp>`,
    )
    .join('');
  const drawing = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<dsp:drawing xmlns:dgm="${DGM}" xmlns:dsp="${DSP}" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><dsp:spTree><dsp:nvGrpSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/>${shapes}</dsp:spTree></dsp:drawing>`;
  return { data, drawing };
}

/** A one-slide deck with a title shape and the diagram in a graphic frame. */
export function smartArtDeck(nodes: Array<string[][]>, edit: (parts: { data: string; drawing: string }) => { data: string; drawing: string } = (p) => p): JSZip {
  const { data, drawing } = edit(smartArtParts(nodes));
  const frame = graphicFrame(xfrm(0, 0, 8000000, 1000000, 'p:xfrm'), `<dgm:relIds xmlns:dgm="${DGM}" r:dm="rData" r:lo="rLayout"/>`);
  return deck(
    [['ppt/slides/slide1.xml', slidePart(sp({ box: xfrm(0, 2000000, 4000000, 800000), paragraphs: para(['标题']) }) + frame), ['rData', 'diagramData', '../diagrams/data1.xml'], ['rDrawing', 'diagramDrawing', '../diagrams/drawing1.xml']]],
    { 'ppt/diagrams/data1.xml': data, 'ppt/diagrams/drawing1.xml': drawing, 'ppt/diagrams/layout1.xml': `<dgm:layoutDef xmlns:dgm="${DGM}"/>`, 'ppt/presentation.xml': `<p:presentation ${NAMESPACES}/>` },
  );
}
