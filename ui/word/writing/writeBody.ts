import type { Inline, Paragraph, WordDocument } from '../reading/model';
import { paragraphXml, type WriteState } from './paragraphXml';

/** What the view knows about the surface beyond its DOM. */
export interface SurfaceEdits {
  surface: HTMLElement;
  registry: readonly Inline[];
  /** Paragraphs whose content the user changed. */
  dirty: ReadonlySet<number>;
  /** Paragraphs and tables the surface was given (a merged cell's hidden paragraphs never are). */
  renderedParagraphs: ReadonlySet<number>;
  renderedTables: ReadonlySet<number>;
}

const isChunk = (element: Element | null) => !!element && element.classList.contains('ql-word-chunk');

/** The block before, across the editing hosts a long body is split into. */
function previousBlock(element: Element): Element | null {
  if (element.previousElementSibling) return element.previousElementSibling;
  for (let chunk = isChunk(element.parentElement) ? element.parentElement!.previousElementSibling : null; chunk; chunk = chunk.previousElementSibling) {
    if (chunk.lastElementChild) return chunk.lastElementChild;
  }
  return null;
}

function nextBlock(element: Element): Element | null {
  if (element.nextElementSibling) return element.nextElementSibling;
  for (let chunk = isChunk(element.parentElement) ? element.parentElement!.nextElementSibling : null; chunk; chunk = chunk.nextElementSibling) {
    if (chunk.firstElementChild) return chunk.firstElementChild;
  }
  return null;
}

interface Splice {
  start: number;
  end: number;
  text: string;
  order: number;
}

function idOf(element: Element, key: 'p' | 't'): number | undefined {
  const value = (element as HTMLElement).dataset[key];
  return value === undefined ? undefined : Number(value);
}

/**
 * The main part's text with only what the user changed rewritten: an edited paragraph in place,
 * a new paragraph after its neighbour, a deleted paragraph or table cut out. Everything between
 * is the original text, character for character.
 */
export function writeMainPart(model: WordDocument, edits: SurfaceEdits): string {
  const text = model.partText;
  const state: WriteState = { registry: edits.registry, written: new Set() };
  const splices: Splice[] = [];
  const add = (start: number, end: number, replacement: string) => splices.push({ start, end, text: replacement, order: splices.length });
  const originals = new Set<number>();
  const paragraphs = Array.from(edits.surface.querySelectorAll<HTMLElement>('p'));
  const originalElements = new Set<Element>();
  const isOriginal = (element: Element) => originalElements.has(element);
  // First pass: which element is each original paragraph (a split paragraph's clone comes later in order).
  for (const p of paragraphs) {
    const id = idOf(p, 'p');
    if (id !== undefined && edits.renderedParagraphs.has(id) && !originals.has(id) && model.paragraphs[id]?.start !== undefined) {
      originals.add(id);
      originalElements.add(p);
    }
  }
  const anchorOf = (p: HTMLElement): number => {
    for (let s = previousBlock(p); s; s = previousBlock(s)) {
      if (s.localName === 'p' && isOriginal(s)) return model.paragraphs[idOf(s, 'p')!]!.end!;
      const t = s.localName === 'table' ? idOf(s, 't') : undefined;
      if (t !== undefined && model.tables[t]?.end !== undefined) return model.tables[t]!.end!;
    }
    for (let s = nextBlock(p); s; s = nextBlock(s)) {
      if (s.localName === 'p' && isOriginal(s)) return model.paragraphs[idOf(s, 'p')!]!.start!;
      const t = s.localName === 'table' ? idOf(s, 't') : undefined;
      if (t !== undefined && model.tables[t]?.start !== undefined) return model.tables[t]!.start!;
    }
    const cell = p.parentElement?.closest<HTMLElement>('td[data-cell]');
    if (cell && edits.surface.contains(cell)) {
      const first = model.paragraphs.find((q) => q.cellId === Number(cell.dataset.cell));
      if (first?.start !== undefined) return first.start;
    }
    return model.bodyInsertAt ?? text.length;
  };

  let previous: Paragraph | undefined;
  for (const p of paragraphs) {
    const id = idOf(p, 'p');
    const own = id !== undefined ? model.paragraphs[id] : undefined;
    if (own && isOriginal(p)) {
      if (edits.dirty.has(own.id)) add(own.start!, own.end!, paragraphXml(p, own, true, state, text));
      previous = own;
      continue;
    }
    // A new paragraph: split from `own`, or typed next to the previous one.
    const template = own ?? previous ?? model.paragraphs[0];
    const at = anchorOf(p);
    add(at, at, paragraphXml(p, template, false, state, text));
  }

  // Deleted tables, then deleted paragraphs outside them.
  const gone: [number, number][] = [];
  for (const id of edits.renderedTables) {
    const table = model.tables[id]!;
    if (table.start === undefined || edits.surface.querySelector(`table[data-t="${id}"]`)) continue;
    gone.push([table.start, table.end!]);
  }
  const inside = (at: number) => gone.some(([s, e]) => at >= s && at < e);
  const emptiedCells = new Set<number>();
  for (const id of edits.renderedParagraphs) {
    const paragraph = model.paragraphs[id]!;
    if (originals.has(id) || paragraph.start === undefined || inside(paragraph.start)) continue;
    if (paragraph.cellId !== undefined) {
      const cell = edits.surface.querySelector<HTMLElement>(`td[data-cell="${paragraph.cellId}"]`);
      if (!cell) continue; // the cell is not in the surface: its row or table decides
      // A cell must keep one paragraph: the first one left empties in place.
      if (!cell.querySelector('p') && !emptiedCells.has(paragraph.cellId)) {
        emptiedCells.add(paragraph.cellId);
        add(paragraph.start, paragraph.end!, `<w:p>${paragraph.pPrXml}</w:p>`);
        continue;
      }
    }
    add(paragraph.start, paragraph.end!, '');
  }
  for (const [start, end] of gone) add(start, end, '');

  const kept = splices.filter((s) => !inside(s.start) || gone.some(([gs, ge]) => gs === s.start && ge === s.end));
  kept.sort((a, b) => a.start - b.start || (a.end - a.start) - (b.end - b.start) || a.order - b.order);
  let out = '';
  let at = 0;
  for (const splice of kept) {
    if (splice.start < at) continue; // overlapping edits cannot happen; guard against a damaged model
    out += text.slice(at, splice.start) + splice.text;
    at = splice.end;
  }
  return out + text.slice(at);
}
