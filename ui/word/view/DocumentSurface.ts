import { twipsToPx } from '../layout/cssOf';
import { ListCounter } from '../layout/listLabels';
import type { Block, Inline, Note, WordDocument } from '../reading/model';
import { alignTabs } from './alignTabs';
import { renderBlock, renderBlocks, type RenderContext } from './renderBlocks';

// Blocks drawn before the first paint; the rest follow a slice per task, so a long document's
// first screen shows at once and the page stays responsive while the rest is read and built.
const FIRST_SLICE = 150;
const SLICE = 50;
// Blocks per editing host. The browser's editing work per key grows with the size of the host it
// types in (about 0.25 s a key in one host of 6,000 paragraphs, 15 ms in hosts of 200), so a long
// document is edited in hosts of this many blocks; a short one is a single host.
export const CHUNK = 150;

function newChunk(doc: Document): HTMLElement {
  const chunk = doc.createElement('div');
  chunk.className = 'ql-word-chunk';
  chunk.setAttribute('contenteditable', 'true');
  chunk.setAttribute('spellcheck', 'false');
  return chunk;
}

export interface SurfaceParts {
  page: HTMLElement;
  header: HTMLElement;
  surface: HTMLElement;
  notes: HTMLElement;
  footer: HTMLElement;
}

/** The body's state for the writer: what was drawn and what the user touched. */
export interface SurfaceState {
  registry: Inline[];
  renderedParagraphs: Set<number>;
  renderedTables: Set<number>;
  dirty: Set<number>;
  /** Told of each chunk drawn or grown (the view aligns its tabs once it is near the screen). */
  onChunk?: (chunk: Element) => void;
}

export function applyPage(parts: SurfaceParts, model: WordDocument): void {
  const page = model.page;
  parts.page.style.width = `${twipsToPx(page.widthTw)}px`;
  // Tabs stop every default tab stop of the document (Word's half inch unless its settings say otherwise).
  const tab = `${twipsToPx(model.defaultTabTw ?? 720)}px`;
  for (const part of [parts.header, parts.surface, parts.footer]) part.style.tabSize = tab;
  const side = `${twipsToPx(page.marginLeftTw)}px`;
  const right = `${twipsToPx(page.marginRightTw)}px`;
  for (const part of [parts.header, parts.surface, parts.notes, parts.footer]) {
    part.style.paddingLeft = side;
    part.style.paddingRight = right;
  }
  parts.header.style.paddingTop = `${Math.min(twipsToPx(page.marginTopTw), 200) / 2}px`;
  parts.surface.style.paddingTop = parts.header.childElementCount ? '8px' : `${Math.min(twipsToPx(page.marginTopTw), 200)}px`;
  parts.surface.style.paddingBottom = '24px';
  parts.footer.style.paddingBottom = `${Math.min(twipsToPx(page.marginBottomTw), 200) / 2}px`;
}

function noteList(ctx: RenderContext, notes: Note[], kind: 'footnote' | 'endnote', title: string): HTMLElement | undefined {
  const numbered = notes
    .map((note) => ({ note, number: ctx.noteNumbers.get(`${kind}:${note.id}`) }))
    .filter((n): n is { note: Note; number: number } => n.number !== undefined)
    .sort((a, b) => a.number - b.number);
  if (numbered.length === 0) return undefined;
  const section = ctx.doc.createElement('section');
  section.className = 'ql-word-notes';
  const heading = section.appendChild(ctx.doc.createElement('div'));
  heading.className = 'ql-word-notes-title';
  heading.textContent = title;
  for (const { note, number } of numbered) {
    const item = section.appendChild(ctx.doc.createElement('div'));
    item.className = 'ql-word-note';
    const mark = item.appendChild(ctx.doc.createElement('span'));
    mark.className = 'ql-word-note-number';
    mark.textContent = String(number);
    item.append(renderBlocks(ctx, note.blocks));
  }
  return section;
}

/** What the surface is built from: a model whose body fills as it is read. */
export interface SurfaceSource {
  model: WordDocument;
  readMore(until: number): boolean;
  finish(): Promise<WordDocument>;
}

// Reading and drawing per step after the first screen, before the page gets a turn.
const STEP_MS = 40;

/** Resolves after the next frame is drawn (or soon, in a tab that draws no frames). */
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    const done = () => setTimeout(resolve, 0);
    const timer = setTimeout(resolve, 100);
    if (typeof requestAnimationFrame !== 'function') return;
    requestAnimationFrame(() => {
      clearTimeout(timer);
      done();
    });
  });
}

/**
 * Fills the page: header and footer (read-only), the editable body as it is read, then the notes.
 * The first screen is read, drawn and painted first; the rest follows a step per task. Resolves
 * when every block is in; `cancelled` stops a build whose view has gone.
 */
export async function buildDocument(parts: SurfaceParts, source: SurfaceSource, state: SurfaceState, cancelled: () => boolean, onFirstSlice: () => void, ownChangeDone: () => void): Promise<void> {
  const model = source.model;
  const doc = parts.surface.ownerDocument;
  const noteNumbers = new Map<string, number>();
  const body: RenderContext = {
    doc,
    registry: state.registry,
    editable: true,
    noteNumbers,
    comments: model.comments,
    renderedParagraphs: state.renderedParagraphs,
    renderedTables: state.renderedTables,
  };
  const readOnly: RenderContext = { ...body, registry: [], editable: false, renderedParagraphs: new Set(), renderedTables: new Set() };
  parts.header.replaceChildren(renderBlocks(readOnly, model.header));
  parts.footer.replaceChildren(renderBlocks(readOnly, model.footer));
  applyPage(parts, model);
  const blocks: readonly Block[] = model.blocks;
  let rendered = 0;
  let read = false;
  // A block is drawn once the one after it is read (its spacing may depend on it), or the body is read.
  const drawable = () => (read ? blocks.length : Math.max(blocks.length - 1, 0));
  const appendUpTo = (to: number) => {
    if (to <= rendered) return;
    const fragment = doc.createDocumentFragment();
    let chunk = parts.surface.lastElementChild as HTMLElement | null;
    const touched = new Set<Element>();
    for (let i = rendered; i < to; i++) {
      if (!chunk || chunk.childElementCount >= CHUNK) {
        chunk = newChunk(doc);
        fragment.append(chunk);
      }
      chunk.append(renderBlock(body, blocks, i));
      touched.add(chunk);
    }
    rendered = to;
    parts.surface.append(fragment);
    if (state.onChunk) for (const c of touched) state.onChunk(c);
    ownChangeDone();
  };
  parts.surface.replaceChildren();
  while (!read && blocks.length <= FIRST_SLICE) read = source.readMore(performance.now() + STEP_MS);
  appendUpTo(Math.min(FIRST_SLICE, drawable()));
  if (read && blocks.length === 0) {
    const chunk = newChunk(doc);
    chunk.append(doc.createElement('p'));
    parts.surface.append(chunk);
  }
  ownChangeDone();
  onFirstSlice();
  await afterPaint();
  if (parts.page.getClientRects().length) for (const part of [parts.header, parts.footer]) alignTabs(part, model.defaultTabTw);
  while (!read || rendered < blocks.length) {
    if (cancelled()) return;
    const stepEnd = performance.now() + STEP_MS;
    if (!read) read = source.readMore(stepEnd - STEP_MS / 2);
    do appendUpTo(Math.min(rendered + SLICE, drawable()));
    while (rendered < drawable() && performance.now() < stepEnd);
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  if (cancelled()) return;
  await source.finish();
  if (cancelled()) return;
  if (inColumns(parts.surface, model, state)) ownChangeDone();
  const notes = [noteList(readOnly, model.footnotes, 'footnote', '脚注'), noteList(readOnly, model.endnotes, 'endnote', '尾注')].filter(
    (n): n is HTMLElement => !!n,
  );
  parts.notes.replaceChildren(...notes);
}

/**
 * Shows the body's sections that run in columns in columns of their own: the editing hosts are
 * regrouped so that each holds blocks of one section, and a host of a section in columns shows
 * them in its columns. True when anything moved.
 */
export function inColumns(surface: HTMLElement, model: WordDocument, state: SurfaceState): boolean {
  const sections = model.sections ?? [];
  if (!sections.some((s) => s.columns)) return false;
  const sectionOf = new Map<number, number>();
  sections.forEach((s, i) => s.endParagraphId !== undefined && sectionOf.set(s.endParagraphId, i));
  const doc = surface.ownerDocument;
  const chunks: HTMLElement[] = [];
  let chunk: HTMLElement | undefined;
  let chunkSection = -1;
  let section = 0;
  for (const element of Array.from(surface.querySelectorAll<HTMLElement>(':scope > .ql-word-chunk > *'))) {
    if (!chunk || chunk.childElementCount >= CHUNK || chunkSection !== section) {
      chunk = newChunk(doc);
      chunkSection = section;
      const columns = sections[section]?.columns;
      if (columns) {
        chunk.style.columnCount = String(columns.count);
        chunk.style.columnGap = `${twipsToPx(columns.spaceTw)}px`;
        if (columns.separator) chunk.style.columnRule = '1px solid #c8ccd2';
      }
      chunks.push(chunk);
    }
    chunk.append(element);
    const ended = element.dataset.p !== undefined && element.classList.contains('ql-word-section-end') ? sectionOf.get(Number(element.dataset.p)) : undefined;
    if (ended !== undefined && ended >= section) section = ended + 1;
  }
  surface.replaceChildren(...chunks);
  if (state.onChunk) for (const c of chunks) state.onChunk(c);
  return true;
}

/** Marks the paragraphs a change touched; added and removed paragraphs the writer finds by their ids. */
export function trackEdits(surface: HTMLElement, dirty: Set<number>, onEdit: () => void): MutationObserver {
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      const target = record.target.nodeType === 1 ? (record.target as Element) : record.target.parentElement;
      const p = target?.closest<HTMLElement>('p[data-p]');
      if (p && surface.contains(p)) dirty.add(Number(p.dataset.p));
    }
    onEdit();
  });
  observer.observe(surface, { subtree: true, childList: true, characterData: true });
  return observer;
}

/** Labels the surface's list paragraphs again in reading order: a split item or a deleted one renumbers what follows. */
export function relabelLists(surface: HTMLElement, model: WordDocument): void {
  const levelOf = model.listLevel;
  if (!levelOf) return;
  const counter = new ListCounter();
  for (const p of Array.from(surface.querySelectorAll<HTMLElement>('p[data-num]'))) {
    const [numId, ilvl, suffix] = p.dataset.num!.split(':');
    const text = counter.label(numId!, Number(ilvl), (l) => levelOf(numId!, l));
    const label = suffix === 'space' ? `${text} ` : text;
    if (p.dataset.label !== label) p.dataset.label = label;
  }
}
