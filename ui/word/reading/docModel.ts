import type { DocBlock } from '../../frame/engineReaders';
import type { Block, Paragraph, Table, WordDocument } from './model';
import { DEFAULT_PAGE } from './readDocx';

/**
 * A Word 97-2003 document's paragraphs and tables in the same model as a package's. Nothing has a
 * source range: the writer builds a new package for it.
 */
export function docModelOf(docBlocks: readonly DocBlock[]): WordDocument {
  const paragraphs: Paragraph[] = [];
  const tables: Table[] = [];
  let cells = 0;
  const paragraph = (text: string, cellId?: number): Paragraph => {
    const p: Paragraph = {
      kind: 'p',
      id: paragraphs.length,
      pPrXml: '',
      props: {},
      markProps: {},
      lead: '',
      inlines: text ? [{ kind: 'text', rPrXml: '', props: {}, text, after: '' }] : [],
      ...(cellId !== undefined ? { cellId } : {}),
    };
    paragraphs.push(p);
    return p;
  };
  const single = { style: 'single', size: 4, color: '#000000' };
  const blocks: Block[] = docBlocks.map((block) => {
    if (block.type === 'p') return paragraph(block.text);
    const columns = Math.max(1, ...block.rows.map((r) => r.length));
    const table: Table = {
      kind: 'table',
      id: tables.length,
      gridTw: Array.from({ length: columns }, () => Math.floor(8306 / columns)),
      borders: { top: single, bottom: single, left: single, right: single, insideH: single, insideV: single },
      rows: [],
    };
    tables.push(table);
    table.rows = block.rows.map((row) => ({
      cells: row.map((text) => {
        const id = cells++;
        return { id, span: 1, rowSpan: 1, borders: {}, blocks: [paragraph(text, id)] };
      }),
    }));
    return table;
  });
  return {
    partPath: '',
    partText: '',
    blocks,
    paragraphs,
    tables,
    page: DEFAULT_PAGE,
    header: [],
    footer: [],
    footnotes: [],
    endnotes: [],
    comments: new Map(),
    objectUrls: [],
  };
}
