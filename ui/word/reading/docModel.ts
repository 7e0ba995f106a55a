import type { DocBlock, DocParagraph } from '../../frame/engineReaders';
import { paraPropsOfDoc, pPrXmlOf, rPrXmlOf, runPropsOfDoc } from './docFormatting';
import type { Block, Paragraph, Table, TextInline, WordDocument } from './model';
import { DEFAULT_PAGE } from './readDocx';

/**
 * A Word 97-2003 document's paragraphs and tables in the same model as a package's. Nothing has a
 * source range: the writer builds a new package for it.
 */
export function docModelOf(docBlocks: readonly DocBlock[]): WordDocument {
  const paragraphs: Paragraph[] = [];
  const tables: Table[] = [];
  let cells = 0;
  const paragraph = (text: string, cellId?: number, look?: DocParagraph): Paragraph => {
    // Runs as the file formats them; without them the text is one plain run.
    const inlines: TextInline[] = look?.runs?.length
      ? look.runs.map((run) => {
          const props = runPropsOfDoc(run);
          return { kind: 'text', rPrXml: rPrXmlOf(props), props, text: run.text, after: '' };
        })
      : text
        ? [{ kind: 'text', rPrXml: '', props: {}, text, after: '' }]
        : [];
    const props = look ? paraPropsOfDoc(look) : {};
    const p: Paragraph = {
      kind: 'p',
      id: paragraphs.length,
      pPrXml: pPrXmlOf(props),
      props,
      markProps: inlines[inlines.length - 1]?.props ?? {},
      lead: '',
      inlines,
      ...(cellId !== undefined ? { cellId } : {}),
    };
    paragraphs.push(p);
    return p;
  };
  const single = { style: 'single', size: 4, color: '#000000' };
  const blocks: Block[] = docBlocks.map((block) => {
    if (block.type === 'p') return paragraph(block.text, undefined, block);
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
