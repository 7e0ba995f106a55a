import { twipsToPx } from '../layout/cssOf';
import type { Block, HeaderFooterSet, PageSetup, Section, WordDocument } from '../reading/model';
import { alignTabs } from '../view/alignTabs';
import { renderBlocks, type RenderContext } from '../view/renderBlocks';
import { fillPageFields } from './pageFields';
import { PRINT_RULES } from './printRules';
import { isBlank, splitAtBreak, splitParagraph, splitTable } from './splitBlock';

/** What the print view is made of: the body's blocks as the view shows them, and the notes after them. */
export interface PrintSource {
  model: WordDocument;
  /** The body's top-level blocks (paragraphs and tables) as shown; each is copied, never moved. */
  blocks: readonly Element[];
  /** The lists of notes shown after the body (their titles and items), copied the same way. */
  notes: readonly Element[];
}

/** Work per step before the page gets a turn, so a long document never freezes it. */
const STEP_MS = 12;
const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const mm = (tw: number) => `${((tw / 1440) * 25.4).toFixed(1)}mm`;

/** The paper a document prints on: its first section's page, as the host's print dialog takes it. */
export function printPageSize(model: WordDocument): string {
  const page = model.sections?.[0]?.page ?? model.page;
  return `${mm(page.widthTw)} ${mm(page.heightTw)}`;
}

function onlySection(model: WordDocument): Section {
  return {
    endBlock: model.blocks.length,
    start: 'nextPage',
    page: model.page,
    titlePage: false,
    headers: { default: model.header },
    footers: { default: model.footer },
  };
}

interface Sheet {
  sheet: HTMLElement;
  body: HTMLElement;
  /** The lowest a block may end, as a viewport y. */
  limit: number;
  /** For a page in columns, the right edge of its last column: a block flowing past it needs the next page. */
  columnsRight?: number;
  /** The page began with paragraphs carried over to stay with what follows them; they are not carried again. */
  carried?: boolean;
}

function pick(set: HeaderFooterSet, first: boolean, even: boolean): Block[] {
  if (first) return set.first ?? [];
  if (even && set.even) return set.even;
  return set.default ?? [];
}

/**
 * Lays the document out on sheets of its own paper: each section's page size and margins, the
 * header and footer of each page (first, even or default as the section asks), the body's blocks
 * filling each page and cut between lines or rows where a page ends, with pages breaking where the
 * view shows breaks. The sheets are measured while they are built, in a hidden place in `doc`,
 * a few blocks per step. Rejects once `signal` aborts.
 */
export async function buildWordPrint(source: PrintSource, progress: (done: number, total: number) => void, signal: AbortSignal, doc: Document = document): Promise<HTMLElement> {
  const { model } = source;
  const sections = model.sections?.length ? model.sections : [onlySection(model)];
  const tree = doc.createElement('div');
  tree.className = 'ql-word-print';
  tree.dataset.printPage = printPageSize(model);
  tree.style.tabSize = `${twipsToPx(model.defaultTabTw ?? 720)}px`;
  const style = tree.appendChild(doc.createElement('style'));
  style.textContent = PRINT_RULES;
  const pageRules = new Map<string, string>();
  const measuring = doc.createElement('div');
  measuring.setAttribute('aria-hidden', 'true');
  measuring.style.cssText = 'position:absolute;left:-100000px;top:0;visibility:hidden;pointer-events:none';
  measuring.append(tree);
  doc.body.append(measuring);

  const readOnly: RenderContext = {
    doc,
    registry: [],
    editable: false,
    noteNumbers: new Map(),
    comments: model.comments,
    renderedParagraphs: new Set(),
    renderedTables: new Set(),
  };
  const sectionOfParagraph = new Map<number, number>();
  sections.forEach((s, i) => s.endParagraphId !== undefined && sectionOfParagraph.set(s.endParagraphId, i));

  let sectionIndex = 0;
  let pageNumber = 0;
  let pageInSection = 0;
  let current: Sheet | undefined;

  const pageName = (page: PageSetup) => {
    const size = `${page.widthTw / 20}pt ${page.heightTw / 20}pt`;
    if (!pageRules.has(size)) pageRules.set(size, `ql-word-paper-${pageRules.size}`);
    return pageRules.get(size)!;
  };

  const newSheet = (): Sheet => {
    const section = sections[sectionIndex]!;
    const page = section.page;
    pageNumber++;
    const sheet = doc.createElement('div');
    sheet.className = 'ql-word-page ql-word-sheet';
    sheet.style.width = `${page.widthTw / 20}pt`;
    sheet.style.height = `${page.heightTw / 20}pt`;
    sheet.style.setProperty('page', pageName(page));
    sheet.dataset.pageNumber = String(pageNumber);
    const left = `${twipsToPx(page.marginLeftTw)}px`;
    const right = `${twipsToPx(page.marginRightTw)}px`;
    const first = section.titlePage && pageInSection === 0;
    const even = !!model.evenAndOddHeaders && pageNumber % 2 === 0;
    const header = sheet.appendChild(doc.createElement('div'));
    header.className = 'ql-word-header';
    header.style.cssText = `top:${twipsToPx(page.headerTw ?? 720)}px;left:${left};right:${right}`;
    header.append(renderBlocks(readOnly, pick(section.headers, first, even)));
    const footer = sheet.appendChild(doc.createElement('div'));
    footer.className = 'ql-word-footer';
    footer.style.cssText = `bottom:${twipsToPx(page.footerTw ?? 720)}px;left:${left};right:${right}`;
    footer.append(renderBlocks(readOnly, pick(section.footers, first, even)));
    const body = sheet.appendChild(doc.createElement('div'));
    body.className = 'ql-docx-editor ql-word-print-body';
    tree.append(sheet);
    alignTabs(header, model.defaultTabTw);
    alignTabs(footer, model.defaultTabTw);
    pageInSection++;
    // The body starts below the header and ends above the footer, however tall they are.
    const sheetBox = sheet.getBoundingClientRect();
    const headerBottom = header.childElementCount ? header.getBoundingClientRect().bottom - sheetBox.top : 0;
    const footerTop = footer.childElementCount ? footer.getBoundingClientRect().top - sheetBox.top : sheetBox.height;
    const top = Math.max(twipsToPx(page.marginTopTw), headerBottom);
    const bottom = Math.min(sheetBox.height - twipsToPx(page.marginBottomTw), footerTop);
    body.style.cssText = `top:${top}px;left:${left};right:${right};height:${Math.max(bottom - top, 20)}px`;
    const columns = section.columns;
    if (columns) {
      // Columns fill one after another down the page; what does not fit runs into a column past the last.
      body.style.display = 'block';
      body.style.columnCount = String(columns.count);
      body.style.columnGap = `${twipsToPx(columns.spaceTw)}px`;
      body.style.setProperty('column-fill', 'auto');
      if (columns.separator) body.style.columnRule = '0.5pt solid #000';
      return { sheet, body, limit: sheetBox.top + bottom + 0.5, columnsRight: body.getBoundingClientRect().right + 1 };
    }
    return { sheet, body, limit: sheetBox.top + bottom + 0.5 };
  };

  const sheet = () => (current ??= newSheet());
  const breakPage = () => {
    if (current && current.body.childElementCount > 0) current = undefined;
  };

  /** Paragraphs kept with what follows them move along with it when it starts a new page. */
  const keptWith = (body: HTMLElement): Element[] => {
    const kept: Element[] = [];
    for (let el = body.lastElementChild; el && el.classList.contains('ql-word-keep-next'); el = el.previousElementSibling) kept.unshift(el);
    return kept.length < body.childElementCount ? kept : [];
  };

  const place = (block: HTMLElement) => {
    let el: HTMLElement | null = block;
    for (let guard = 0; el && guard < 10_000; guard++) {
      if (el.classList.contains('ql-word-page-before')) breakPage();
      const brk = el.tagName === 'P' ? el.querySelector('.ql-word-break') : null;
      if (brk) {
        // What comes before a page break stays on this page (laid out like any block); the rest starts the next.
        const rest = splitAtBreak(el, brk);
        if (!isBlank(el)) place(el);
        breakPage();
        el = rest;
        continue;
      }
      const page = sheet();
      page.body.append(el);
      if (el.querySelector('.ql-word-tab')) alignTabs(el, model.defaultTabTw);
      if (fits(el, page)) return;
      const alone = el === page.body.firstElementChild;
      let rest: HTMLElement | null = null;
      // Blocks are cut only on pages of one column; in columns a block that does not fit moves on whole.
      if (page.columnsRight === undefined) {
        if (el.tagName === 'P') rest = splitParagraph(el, page.limit, alone);
        else if (el.tagName === 'TABLE') rest = splitTable(el as HTMLTableElement, page.limit);
      }
      if (rest) {
        current = undefined;
        el = rest;
        continue;
      }
      if (alone) return; // Taller than a page and cannot be cut: it runs past the page's foot.
      const moving = [...(page.carried ? [] : keptWith(page.body)), el];
      for (const m of moving) m.remove();
      current = undefined;
      const next = sheet();
      next.carried = moving.length > 1;
      for (const m of moving.slice(0, -1)) next.body.append(m);
    }
  };

  const fits = (el: HTMLElement, page: Sheet) => {
    if (page.columnsRight === undefined) return el.getBoundingClientRect().bottom <= page.limit;
    const rects = el.getClientRects();
    const last = rects[rects.length - 1];
    return !last || (last.right <= page.columnsRight && last.bottom <= page.limit);
  };

  const total = source.blocks.length + source.notes.length;
  progress(0, total);
  try {
    let done = 0;
    const items = [...source.blocks.map((b) => ({ b, note: false })), ...source.notes.map((b) => ({ b, note: true }))];
    while (done < items.length) {
      if (signal.aborted) throw signal.reason ?? new DOMException('打印已取消', 'AbortError');
      const stepEnd = performance.now() + STEP_MS;
      do {
        const { b } = items[done++]!;
        const copy = b.cloneNode(true) as HTMLElement;
        copy.removeAttribute('contenteditable');
        place(copy);
        const ended = copy.dataset.p !== undefined && copy.classList.contains('ql-word-section-end') ? sectionOfParagraph.get(Number(copy.dataset.p)) : undefined;
        if (ended !== undefined && ended >= sectionIndex && ended + 1 < sections.length) {
          sectionIndex = ended + 1;
          const next = sections[sectionIndex]!;
          if (next.pageNumberStart !== undefined) pageNumber = next.pageNumberStart - 1;
          pageInSection = 0;
          // A continuous section that changes the paper or the columns starts a page here as well.
          if (next.start !== 'continuous' || !samePaper(sections[ended]!.page, next.page) || sections[ended]!.columns?.count !== next.columns?.count) {
            current = undefined;
            const parity = next.start === 'oddPage' ? 1 : next.start === 'evenPage' ? 0 : -1;
            // A section that must start on an odd (even) page leaves the page before it blank.
            if (parity >= 0 && (pageNumber + 1) % 2 !== parity) {
              newSheet();
              pageInSection = 0;
            }
          }
        }
      } while (done < items.length && performance.now() < stepEnd);
      progress(done, total);
      await nextTurn();
    }
    if (!tree.querySelector('.ql-word-sheet')) newSheet();
    if (signal.aborted) throw signal.reason ?? new DOMException('打印已取消', 'AbortError');
    fillPageFields(tree);
  } finally {
    measuring.remove();
  }
  tree.remove();
  const paperRules = [...pageRules].map(([size, name]) => `@page ${name}{size:${size};margin:0}`).join('');
  const [firstSize] = [...pageRules.keys()];
  style.textContent = `@page{size:${firstSize ?? '210mm 297mm'};margin:0}${paperRules}${PRINT_RULES}`;
  return tree;
}

function samePaper(a: PageSetup, b: PageSetup): boolean {
  return a.widthTw === b.widthTw && a.heightTw === b.heightTw && a.marginLeftTw === b.marginLeftTw && a.marginRightTw === b.marginRightTw;
}
