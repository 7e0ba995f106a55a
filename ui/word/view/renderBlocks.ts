import { borderCss, paragraphCss, runCss, twipsToPx } from '../layout/cssOf';
import { singleLineOf } from './fontMetrics';
import type { FloatPlace, AtomInline, Block, Border, Comment, Inline, Paragraph, Table, TableCell } from '../reading/model';

/**
 * Builds the DOM of blocks by code, element by element: nothing from the file is ever parsed as
 * markup, and links are inert. Editable blocks carry the ids the writer needs to find what changed:
 * `data-p` (paragraph), `data-t` (table), `data-cell` (cell), `data-r` (an inline in the registry).
 */
export interface RenderContext {
  doc: Document;
  /** Inlines of the editable body, indexed by the elements' `data-r`. */
  registry: Inline[];
  /** True for the editable body; header, footer and notes carry no ids. */
  editable: boolean;
  noteNumbers: Map<string, number>;
  comments: Map<string, Comment>;
  renderedParagraphs: Set<number>;
  renderedTables: Set<number>;
}

function el<K extends keyof HTMLElementTagNameMap>(ctx: RenderContext, tag: K, style?: string): HTMLElementTagNameMap[K] {
  const element = ctx.doc.createElement(tag);
  if (style) element.setAttribute('style', style);
  return element;
}

function register(ctx: RenderContext, element: HTMLElement, inline: Inline): void {
  if (!ctx.editable) return;
  element.dataset.r = String(ctx.registry.length);
  ctx.registry.push(inline);
}

function appendText(ctx: RenderContext, parent: HTMLElement, text: string): void {
  parent.append(ctx.doc.createTextNode(text));
}

/**
 * Text with each tab in a box of its own, which `alignTabs` widens to the paragraph's next tab stop.
 * The box holds the tab character itself, so the text and what a save writes stay the same.
 */
function appendTabbedText(ctx: RenderContext, parent: HTMLElement, text: string): void {
  text.split('\t').forEach((part, i) => {
    if (i > 0) {
      const tab = el(ctx, 'span');
      tab.className = 'ql-word-tab';
      tab.textContent = '\t';
      parent.append(tab);
    }
    if (part) appendText(ctx, parent, part);
  });
}

function renderAtom(ctx: RenderContext, atom: AtomInline): HTMLElement {
  const show = atom.show;
  const span = el(ctx, 'span');
  span.setAttribute('contenteditable', 'false');
  register(ctx, span, atom);
  switch (show.type) {
    case 'image': {
      if (show.src) {
        const img = el(ctx, 'img');
        img.src = show.src;
        img.alt = '';
        if (show.widthPx) img.style.width = `${show.widthPx}px`;
        if (show.heightPx) img.style.height = `${show.heightPx}px`;
        img.style.maxWidth = '100%';
        img.style.objectFit = 'contain';
        span.append(img);
        if (show.place) placeFloating(span, show.place);
      } else {
        span.className = 'ql-word-box';
        span.textContent = show.label ?? '图片';
        if (show.widthPx) span.style.width = `${Math.min(show.widthPx, 600)}px`;
        if (show.heightPx) span.style.minHeight = `${Math.min(show.heightPx, 400)}px`;
      }
      break;
    }
    case 'box':
      span.className = 'ql-word-box';
      span.textContent = show.label;
      if (show.widthPx) span.style.width = `${Math.min(show.widthPx, 600)}px`;
      if (show.heightPx) span.style.minHeight = `${Math.min(show.heightPx, 400)}px`;
      break;
    case 'noteRef': {
      const key = `${show.note}:${show.id}`;
      let number = ctx.noteNumbers.get(key);
      if (number === undefined) ctx.noteNumbers.set(key, (number = ctx.noteNumbers.size + 1));
      span.className = 'ql-word-noteref';
      span.textContent = show.note === 'endnote' ? toRoman(number) : String(number);
      break;
    }
    case 'comment': {
      const comment = ctx.comments.get(show.id);
      span.className = 'ql-word-comment';
      span.textContent = '批注';
      span.title = comment ? `${comment.author ? comment.author + '：' : ''}${comment.text}` : '批注';
      break;
    }
    case 'pageBreak':
    case 'columnBreak':
      span.className = 'ql-word-break';
      span.dataset.label = show.type === 'pageBreak' ? '分页符' : '分栏符';
      break;
    case 'text':
      span.textContent = show.text;
      break;
  }
  const css = runCss(atom.props);
  if (css && show.type !== 'pageBreak' && show.type !== 'columnBreak') span.setAttribute('style', `${span.getAttribute('style') ?? ''};${css}`);
  return span;
}

/** An anchored picture beside, between or over the text, by its wrapping. */
function placeFloating(span: HTMLElement, place: FloatPlace): void {
  span.classList.add('ql-word-float');
  if (place.wrap === 'square' && place.side !== 'center') {
    span.style.float = place.side;
    span.style.margin = place.side === 'left' ? '0 12px 4px 0' : '0 0 4px 12px';
  } else if (place.wrap === 'none') {
    span.style.position = 'absolute';
    span.style.left = `${Math.max(place.leftPx, 0)}px`;
    span.style.marginTop = `${place.topPx}px`;
    // Behind the text: under the chunk's text but above the sheet, as each chunk stacks on its own.
    span.style.zIndex = place.behind ? '-1' : '1';
  } else {
    span.style.display = 'block';
    span.style.textAlign = place.side;
    span.style.textIndent = '0';
  }
}

function toRoman(n: number): string {
  const table: [number, string][] = [[10, 'x'], [9, 'ix'], [5, 'v'], [4, 'iv'], [1, 'i']];
  let out = '';
  for (const [v, s] of table) while (n >= v) (out += s), (n -= v);
  return out || String(n);
}

function renderInlines(ctx: RenderContext, parent: HTMLElement, inlines: Inline[]): void {
  for (const inline of inlines) {
    if (inline.kind === 'text') {
      const span = el(ctx, 'span', runCss(inline.props) || undefined);
      register(ctx, span, inline);
      if (inline.field) span.dataset.field = inline.field;
      if (inline.text.includes('\t')) appendTabbedText(ctx, span, inline.text);
      else appendText(ctx, span, inline.text);
      parent.append(span);
    } else if (inline.kind === 'atom') {
      parent.append(renderAtom(ctx, inline));
    } else {
      const tag = inline.type === 'link' ? 'a' : inline.type === 'ins' ? 'ins' : inline.type === 'del' ? 'del' : 'span';
      const wrap = el(ctx, tag);
      register(ctx, wrap, inline);
      // Shown as a link, never followed; only ordinary targets are even written down.
      if (inline.type === 'link' && inline.href && /^(https?:|mailto:|#)/i.test(inline.href)) wrap.setAttribute('href', inline.href);
      if (inline.title) wrap.title = inline.type === 'ins' ? `插入：${inline.title}` : `删除：${inline.title}`;
      renderInlines(ctx, wrap, inline.children);
      parent.append(wrap);
    }
  }
}

export function renderParagraph(ctx: RenderContext, paragraph: Paragraph, neighbours: { dropBefore?: boolean; dropAfter?: boolean } = {}): HTMLParagraphElement {
  const auto = paragraph.props.line && paragraph.props.line !== 240 && (!paragraph.props.lineRule || paragraph.props.lineRule === 'auto');
  const singleLine = auto ? singleLineOf(ctx.doc, paragraph.markProps) : undefined;
  const p = el(ctx, 'p', paragraphCss(paragraph.props, paragraph.markProps, { ...neighbours, singleLine }));
  if (ctx.editable && paragraph.id >= 0) {
    p.dataset.p = String(paragraph.id);
    ctx.renderedParagraphs.add(paragraph.id);
  }
  if (paragraph.label?.text) {
    const { text, props, suffix } = paragraph.label;
    p.dataset.label = suffix === 'space' ? `${text} ` : text;
    if (ctx.editable && paragraph.props.numId) p.dataset.num = `${paragraph.props.numId}:${Math.min(Math.max(paragraph.props.ilvl ?? 0, 0), 8)}:${suffix}`;
    const hanging = paragraph.props.firstLine !== undefined && paragraph.props.firstLine < 0 ? -paragraph.props.firstLine : 0;
    if (suffix === 'tab' && hanging) p.style.setProperty('--ql-label-width', `${hanging / 20}pt`);
    if (props.bold) p.style.setProperty('--ql-label-weight', '700');
    if (props.color && props.color !== 'auto') p.style.setProperty('--ql-label-color', props.color);
  }
  if (paragraph.props.tabs) p.dataset.tabs = paragraph.props.tabs.map((t) => `${t.pos}:${t.align}:${t.leader ?? ''}`).join(' ');
  // "At least": the paragraph's line height is a floor a larger run still raises. "Exact": every
  // line is that tall whatever its runs; a run of another size, aligned by its baseline, would push
  // its line apart, so runs hang from the line's top (a run in the paragraph's own font keeps the
  // baseline).
  if (paragraph.props.line && paragraph.props.lineRule === 'atLeast') p.classList.add('ql-word-line-at-least');
  else if (paragraph.props.line && paragraph.props.lineRule === 'exact') p.classList.add('ql-word-line-exact');
  if (paragraph.props.pageBreakBefore) p.classList.add('ql-word-page-before');
  if (paragraph.props.keepNext) p.classList.add('ql-word-keep-next');
  if (paragraph.props.widowControl) p.classList.add('ql-word-widow-control');
  if (paragraph.sectionEnd) p.classList.add('ql-word-section-end');
  renderInlines(ctx, p, paragraph.inlines);
  // An empty paragraph needs a line break to keep its height and to take the caret.
  if (!p.textContent && !p.querySelector('[contenteditable="false"]')) p.append(el(ctx, 'br'));
  return p;
}

function sideBorder(cell: Border | undefined, table: Border | undefined): string | undefined {
  return borderCss(cell ?? table);
}

function renderTable(ctx: RenderContext, table: Table): HTMLTableElement {
  const element = el(ctx, 'table');
  element.className = 'ql-word-table';
  if (ctx.editable && table.id >= 0) {
    element.dataset.t = String(table.id);
    ctx.renderedTables.add(table.id);
  }
  const gridWidth = table.gridTw.reduce((a, b) => a + b, 0);
  const width = gridWidth || table.widthTw;
  if (width) element.style.width = `${twipsToPx(width)}px`;
  if (table.align === 'center') element.style.margin = '0 auto';
  else if (table.indentTw) element.style.marginLeft = `${twipsToPx(table.indentTw)}px`;
  if (table.gridTw.length) {
    const colgroup = el(ctx, 'colgroup');
    for (const w of table.gridTw) colgroup.append(el(ctx, 'col', `width:${twipsToPx(w)}px`));
    element.append(colgroup);
  }
  const body = el(ctx, 'tbody');
  element.append(body);
  const rows = table.rows;
  rows.forEach((row, r) => {
    const tr = el(ctx, 'tr');
    if (row.heightTw) tr.style.height = `${twipsToPx(row.heightTw)}px`;
    if (row.header) tr.dataset.header = 'true';
    let column = 0;
    row.cells.forEach((cell: TableCell, c) => {
      const first = column === 0;
      column += cell.span;
      if (cell.vMerge === 'continue') return;
      const lastRow = r + cell.rowSpan >= rows.length;
      const td = el(ctx, 'td');
      if (ctx.editable) td.dataset.cell = String(cell.id);
      if (cell.span > 1) td.colSpan = cell.span;
      if (cell.rowSpan > 1) td.rowSpan = cell.rowSpan;
      const b = table.borders;
      const styles: string[] = [];
      const top = sideBorder(cell.borders.top, r === 0 ? b.top : b.insideH);
      const bottom = sideBorder(cell.borders.bottom, lastRow ? b.bottom : b.insideH);
      const left = sideBorder(cell.borders.left, first ? b.left : b.insideV);
      const right = sideBorder(cell.borders.right, c === row.cells.length - 1 ? b.right : b.insideV);
      if (top) styles.push(`border-top:${top}`);
      if (bottom) styles.push(`border-bottom:${bottom}`);
      if (left) styles.push(`border-left:${left}`);
      if (right) styles.push(`border-right:${right}`);
      if (cell.shading) styles.push(`background-color:${cell.shading}`);
      if (cell.vAlign) styles.push(`vertical-align:${cell.vAlign === 'center' ? 'middle' : cell.vAlign === 'bottom' ? 'bottom' : 'top'}`);
      td.setAttribute('style', styles.join(';'));
      td.append(renderBlocks(ctx, cell.blocks));
      tr.append(td);
    });
    body.append(tr);
  });
  return element;
}

function samePlace(a: Block | undefined, b: Paragraph): boolean {
  return a?.kind === 'p' && a.props.styleId === b.props.styleId;
}

export function renderBlock(ctx: RenderContext, blocks: readonly Block[], i: number): HTMLElement {
  const block = blocks[i]!;
  if (block.kind === 'table') return renderTable(ctx, block);
  const contextual = block.props.contextualSpacing;
  const next = blocks[i + 1];
  return renderParagraph(ctx, block, {
    dropBefore: contextual && samePlace(blocks[i - 1], block),
    dropAfter: contextual && samePlace(next, block),
  });
}

export function renderBlocks(ctx: RenderContext, blocks: readonly Block[]): DocumentFragment {
  const fragment = ctx.doc.createDocumentFragment();
  for (let i = 0; i < blocks.length; i++) fragment.append(renderBlock(ctx, blocks, i));
  return fragment;
}
