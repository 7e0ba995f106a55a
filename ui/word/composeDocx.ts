import { Document, HeadingLevel, Paragraph, Table, TableCell, TableRow, TextRun } from 'docx';
import { trimText } from '../frame/trimText';

export type HeadingNumber = 1 | 2 | 3;

/** What a save keeps of the surface: paragraphs (some of them headings) and tables of plain cell texts. */
export type ComposedBlock =
  | { kind: 'paragraph'; text: string; level?: HeadingNumber }
  | { kind: 'table'; rows: string[][] };

export const EMPTY_DOCUMENT_TEXT = '（空文档）';
const SPACING_AFTER = 120;

/** Elements saved as one paragraph each, with their heading level where they have one. */
const PARAGRAPH_LEVEL: ReadonlyMap<string, HeadingNumber | undefined> = new Map([
  ['h1', 1],
  ['h2', 2],
  ['h3', 3],
  ['h4', undefined],
  ['p', undefined],
  ['li', undefined],
]);
const BLOCK_IN_DIV = new Set(['p', 'table', 'div', 'h1', 'h2', 'h3', 'h4', 'li']);
const HEADING = { 1: HeadingLevel.HEADING_1, 2: HeadingLevel.HEADING_2, 3: HeadingLevel.HEADING_3 } as const;

function nameOf(element: Element): string {
  return element.localName.toLowerCase();
}

function childElements(element: Element): Element[] {
  return Array.from(element.children);
}

function tableRows(table: Element): string[][] {
  const rows: string[][] = [];
  for (const tr of Array.from(table.querySelectorAll('tr'))) {
    const cells = Array.from(tr.querySelectorAll('td, th')).map(
      (cell) => trimText((cell.textContent ?? '').replaceAll('\u00a0', ' ')) || ' ',
    );
    if (cells.length > 0) rows.push(cells);
  }
  return rows;
}

/**
 * Walks the surface in document order into blocks. Loose text is ignored; an explicit stack
 * rather than recursion, so a deeply nested paste cannot exhaust the call stack.
 */
export function composeBlocks(surface: Element): ComposedBlock[] {
  const blocks: ComposedBlock[] = [];
  const addParagraph = (raw: string | null, level?: HeadingNumber) => {
    const text = trimText(raw ?? '');
    if (text) blocks.push(level ? { kind: 'paragraph', text, level } : { kind: 'paragraph', text });
  };
  const pending: Element[] = childElements(surface).reverse();
  for (let element = pending.pop(); element; element = pending.pop()) {
    const name = nameOf(element);
    if (name === 'table') {
      const rows = tableRows(element);
      if (rows.length > 0) blocks.push({ kind: 'table', rows });
    } else if (PARAGRAPH_LEVEL.has(name)) {
      addParagraph(element.textContent, PARAGRAPH_LEVEL.get(name));
    } else if (name === 'div' && !childElements(element).some((child) => BLOCK_IN_DIV.has(nameOf(child)))) {
      addParagraph(element.textContent);
    } else {
      pending.push(...childElements(element).reverse());
    }
  }
  return blocks;
}

function toDocxChild(block: ComposedBlock): Paragraph | Table {
  if (block.kind === 'paragraph') {
    return new Paragraph({
      text: block.text,
      spacing: { after: SPACING_AFTER },
      ...(block.level ? { heading: HEADING[block.level] } : {}),
    });
  }
  return new Table({
    rows: block.rows.map(
      (cells) => new TableRow({ children: cells.map((text) => new TableCell({ children: [new Paragraph(text)] })) }),
    ),
  });
}

/** The document a save writes for the surface as it is now; the surface is only read. */
export function composeDocx(surface: Element): Document {
  const blocks = composeBlocks(surface);
  const children =
    blocks.length > 0 ? blocks.map(toDocxChild) : [new Paragraph({ children: [new TextRun(EMPTY_DOCUMENT_TEXT)] })];
  return new Document({ sections: [{ children }] });
}
