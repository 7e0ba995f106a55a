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
