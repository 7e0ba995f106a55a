import type { WordDocument } from '../reading/model';
import { escapeText } from '../reading/xmlTree';
import { paragraphXml, type WriteState } from './paragraphXml';
import type { SurfaceEdits } from './writeBody';

/** Body content for a document that came from no package (a .doc): every paragraph and table written out. */
export function wholeBodyXml(model: WordDocument, edits: SurfaceEdits): string {
  const state: WriteState = { registry: edits.registry, written: new Set() };
  const paragraph = (p: HTMLElement) => {
    const id = p.dataset.p;
    return paragraphXml(p, id === undefined ? undefined : model.paragraphs[Number(id)], false, state, '');
  };
  const blocks = (container: Element): string => {
    let out = '';
    let loose = '';
    const flushLoose = () => {
      if (loose.trim()) out += `<w:p><w:r><w:t xml:space="preserve">${escapeText(loose)}</w:t></w:r></w:p>`;
      loose = '';
    };
    for (let c = container.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 3) {
        loose += (c as Text).data;
        continue;
      }
      if (c.nodeType !== 1) continue;
      const element = c as HTMLElement;
      flushLoose();
      if (element.localName === 'p') out += paragraph(element);
      else if (element.localName === 'table') out += table(element as HTMLTableElement);
      else if (element.querySelector('p, table')) out += blocks(element);
      else if (element.textContent) loose += element.textContent;
    }
    flushLoose();
    return out;
  };
  const table = (element: HTMLTableElement): string => {
    const rows = Array.from(element.rows);
    const columns = Math.max(1, ...rows.map((r) => Array.from(r.cells).reduce((n, c) => n + c.colSpan, 0)));
    const width = Math.floor(8306 / columns);
    let out = `<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>${`<w:gridCol w:w="${width}"/>`.repeat(columns)}</w:tblGrid>`;
    for (const row of rows) {
      out += '<w:tr>';
      for (const cell of Array.from(row.cells)) {
        const span = cell.colSpan > 1 ? `<w:gridSpan w:val="${cell.colSpan}"/>` : '';
        const content = blocks(cell);
        out += `<w:tc><w:tcPr><w:tcW w:w="${width * cell.colSpan}" w:type="dxa"/>${span}</w:tcPr>${content.endsWith('</w:p>') ? content : content + '<w:p/>'}</w:tc>`;
      }
      out += '</w:tr>';
    }
    return `${out}</w:tbl>`;
  };
  return blocks(edits.surface);
}
