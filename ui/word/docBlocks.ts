import type { DocBlock } from '../frame/engine';

export type { DocBlock };

export const DOC_TABLE_STYLE = 'border-collapse:collapse;width:100%;margin:10px 0;font-size:14px;table-layout:fixed;';
export const DOC_CELL_STYLE = 'border:1px solid #d0d5dd;padding:6px 10px;vertical-align:top;word-break:break-word;';

/** A table of plain cell texts; rows go straight into the table (no body section) and texts never become markup. */
export function buildDocTable(rows: readonly (readonly string[])[], doc: Document = document): HTMLTableElement {
  const table = doc.createElement('table');
  table.setAttribute('style', DOC_TABLE_STYLE);
  for (const cells of rows) {
    const tr = table.appendChild(doc.createElement('tr'));
    for (const text of cells) {
      const td = tr.appendChild(doc.createElement('td'));
      td.setAttribute('style', DOC_CELL_STYLE);
      td.textContent = text || ' ';
    }
  }
  return table;
}

/** Replaces the surface's content with the blocks: a `p` per paragraph, a table per table. */
export function fillWithDocBlocks(surface: HTMLElement, blocks: readonly DocBlock[]): void {
  const doc = surface.ownerDocument;
  const content = doc.createDocumentFragment();
  for (const block of blocks) {
    if (block.type === 'p') {
      content.appendChild(doc.createElement('p')).textContent = block.text || ' ';
    } else {
      content.appendChild(buildDocTable(block.rows, doc));
    }
  }
  surface.replaceChildren(content);
}
