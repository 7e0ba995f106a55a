import { ListCounter } from '../layout/listLabels';
import type { FloatPlace, ParaProps, AtomInline, AtomShow, Block, Inline, Paragraph, RunProps, Table, TableCell, TableRow, TextInline, WrapInline } from './model';
import type { Numbering } from './numbering';
import { borderOf, mergeProps, mergeTabs, paraPropsOf, runPropsOf } from './properties';
import type { StyleSheet, TablePartStyle } from './styles';
import { tableBordersOf } from './styles';
import { attr, child, descendant, type XmlNode } from './xmlTree';

export interface PictureSource {
  src?: string;
  /** Set when the picture cannot be shown (a vector format the page cannot draw, a missing part). */
  label?: string;
}

/** What reading one part needs: its text (for ranges), the shared styles and lists, its pictures and links. */
export interface PartContext {
  text: string;
  styles: StyleSheet;
  numbering: Numbering;
  counter: ListCounter;
  picture(relId: string): PictureSource;
  link(relId: string): string | undefined;
  /** Registers the part's paragraphs and tables when the part is the editable body. */
  paragraphs?: Paragraph[];
  tables?: Table[];
  /** Numbers the part's table cells. */
  cells: { next: number };
}

// Tables nested deeper than this show as a box: a crafted file could nest thousands.
const DEEPEST_TABLE = 40;
const EMU_PER_PX = 9525;

const WRAPS: Record<string, WrapInline['type']> = {
  hyperlink: 'link', ins: 'ins', moveTo: 'ins', del: 'del', moveFrom: 'del', fldSimple: 'field',
  smartTag: 'other', customXml: 'other', dir: 'other', bdo: 'other', sdt: 'other',
};

function slice(ctx: PartContext, node: XmlNode): string {
  return ctx.text.slice(node.start, node.end);
}

function pxFromStylePt(style: string | undefined, key: string): number | undefined {
  const m = style && new RegExp(`(?:^|;)\\s*${key}\\s*:\\s*([0-9.]+)(pt|px|in|cm|mm)?`).exec(style);
  if (!m) return undefined;
  const value = Number(m[1]);
  const unit = m[2] ?? 'px';
  return unit === 'pt' ? (value * 4) / 3 : unit === 'in' ? value * 96 : unit === 'cm' ? (value * 96) / 2.54 : unit === 'mm' ? (value * 96) / 25.4 : value;
}

function drawingShow(ctx: PartContext, node: XmlNode): AtomShow {
  if (node.name === 'drawing') {
    const extent = descendant(node, 'extent');
    const widthPx = Math.round(Number(extent?.attrs.cx ?? 0) / EMU_PER_PX) || 0;
    const heightPx = Math.round(Number(extent?.attrs.cy ?? 0) / EMU_PER_PX) || 0;
    const blip = descendant(node, 'blip');
    const relId = blip?.attrs.embed ?? blip?.attrs.link;
    if (relId) {
      const picture = ctx.picture(relId);
      const anchor = child(node, 'anchor');
      return { type: 'image', src: picture.src, label: picture.label, widthPx, heightPx, floating: !!anchor, ...(anchor ? { place: floatPlace(anchor, widthPx) } : {}) };
    }
    if (descendant(node, 'chart')) return { type: 'box', label: '图表', widthPx, heightPx };
    return { type: 'box', label: textBoxText(node) || '图形', widthPx, heightPx };
  }
  // VML pictures and embedded objects: their preview picture, when they carry one.
  const imagedata = descendant(node, 'imagedata');
  const shape = descendant(node, 'shape');
  const widthPx = Math.round(pxFromStylePt(shape?.attrs.style, 'width') ?? 0);
  const heightPx = Math.round(pxFromStylePt(shape?.attrs.style, 'height') ?? 0);
  const relId = imagedata?.attrs.id ?? imagedata?.attrs.pict;
  if (relId) {
    const picture = ctx.picture(relId);
    return { type: 'image', src: picture.src, label: picture.label, widthPx, heightPx };
  }
  return { type: 'box', label: textBoxText(node) || (node.name === 'object' ? '嵌入对象' : '图形'), widthPx, heightPx };
}

/** An anchor's wrapping and position, reduced to what a flowing page can do with it. */
function floatPlace(anchor: XmlNode, widthPx: number): FloatPlace {
  const names = new Set(anchor.children.map((c) => c.name));
  const wrap: FloatPlace['wrap'] = names.has('wrapTopAndBottom') ? 'topAndBottom' : names.has('wrapSquare') || names.has('wrapTight') || names.has('wrapThrough') ? 'square' : 'none';
  const positionH = child(anchor, 'positionH');
  const positionV = child(anchor, 'positionV');
  const align = child(positionH, 'align')?.text.trim();
  const px = (node: XmlNode | undefined) => {
    const emu = Number(child(node, 'posOffset')?.text.trim());
    return Number.isFinite(emu) ? Math.round(emu / EMU_PER_PX) : 0;
  };
  const leftPx = px(positionH);
  // Without a stated side, a picture placed past the middle of a usual column keeps to the right.
  const side: FloatPlace['side'] =
    align === 'right' || align === 'outside' ? 'right' : align === 'center' ? 'center' : align ? 'left' : leftPx + widthPx / 2 > 320 ? 'right' : 'left';
  const place: FloatPlace = { wrap, side, leftPx, topPx: child(positionV, 'align') ? 0 : px(positionV) };
  if (wrap === 'none' && (anchor.attrs.behindDoc === '1' || anchor.attrs.behindDoc === 'true')) place.behind = true;
  return place;
}

/** The text of a text box inside a shape, paragraphs on lines of their own; shown, not edited. */
function textBoxText(node: XmlNode): string {
  const box = descendant(node, 'txbxContent');
  if (!box) return '';
  const lines: string[] = [];
  const pending = [...box.children].reverse();
  let line = '';
  for (let n = pending.pop(); n; n = pending.pop()) {
    if (n.name === 'p') {
      if (line) lines.push(line);
      line = '';
    }
    if (n.name === 't') line += n.text;
    for (let i = n.children.length - 1; i >= 0; i--) pending.push(n.children[i]!);
  }
  if (line) lines.push(line);
  return lines.join('\n');
}

interface RunContext {
  base: RunProps;
  out: Inline[];
  /** Hidden items waiting for an inline to follow (before the first one they lead the paragraph). */
  lead: string[];
  /** Fields open around the runs (begin … separate … end), innermost last; shared by wrapped runs. */
  fields: { instr: string; showing: boolean }[];
}

/** Which page figure a field's result shows, if any. */
function pageField(instr: string): TextInline['field'] {
  const name = /^\s*([A-Z]+)/i.exec(instr)?.[1]?.toUpperCase();
  return name === 'PAGE' ? 'page' : name === 'NUMPAGES' || name === 'SECTIONPAGES' ? 'pages' : undefined;
}

function fieldOf(rc: RunContext): TextInline['field'] {
  const open = rc.fields[rc.fields.length - 1];
  return open?.showing ? pageField(open.instr) : undefined;
}

function attachHidden(rc: RunContext, xml: string): void {
  const last = rc.out[rc.out.length - 1];
  if (last) last.after += xml;
  else rc.lead.push(xml);
}

function readRun(ctx: PartContext, rc: RunContext, r: XmlNode, deleted: boolean): void {
  const rPr = child(r, 'rPr');
  const rPrXml = rPr ? slice(ctx, rPr) : '';
  const own = runPropsOf(rPr, ctx.styles.theme);
  const props = mergeProps<RunProps>(rc.base, ctx.styles.character(rPr && attr(child(rPr, 'rStyle'), 'val')), own);
  const open = ctx.text.slice(r.start, r.openEnd);
  const close = r.end > r.openEnd ? `</${r.qname}>` : '';
  const whole = (node: XmlNode) => (close ? `${open}${rPrXml}${slice(ctx, node)}${close}` : slice(ctx, r));
  let text = '';
  const flush = () => {
    const field = fieldOf(rc);
    if (text) rc.out.push({ kind: 'text', rPrXml, props, text, after: '', ...(field ? { field } : {}) } satisfies TextInline);
    text = '';
  };
  const atom = (node: XmlNode, show: AtomShow) => {
    flush();
    rc.out.push({ kind: 'atom', xml: whole(node), props, show, after: '' } satisfies AtomInline);
  };
  for (const c of r.children) {
    switch (c.name) {
      case 'rPr':
        break;
      case 't':
      case 'delText':
        text += c.text;
        break;
      case 'tab':
      case 'ptab':
        text += '\t';
        break;
      case 'cr':
        text += '\n';
        break;
      case 'br':
        if (c.attrs.type === 'page') atom(c, { type: 'pageBreak' });
        else if (c.attrs.type === 'column') atom(c, { type: 'columnBreak' });
        else text += '\n';
        break;
      case 'noBreakHyphen':
        text += '\u2011';
        break;
      case 'sym': {
        const code = parseInt(c.attrs.char ?? '', 16);
        atom(c, { type: 'text', text: Number.isFinite(code) ? String.fromCharCode(code >= 0xf000 ? code - 0xf000 : code) : '' });
        break;
      }
      case 'drawing':
      case 'pict':
      case 'object':
        atom(c, drawingShow(ctx, c));
        break;
      case 'AlternateContent': {
        // Word's newer drawing beside an older fallback: shown from the first, kept whole.
        const shown = descendant(c, 'drawing') ?? descendant(c, 'pict');
        if (shown) atom(c, drawingShow(ctx, shown));
        else {
          flush();
          attachHidden(rc, whole(c));
        }
        break;
      }
      case 'footnoteReference':
      case 'endnoteReference':
        atom(c, { type: 'noteRef', note: c.name === 'footnoteReference' ? 'footnote' : 'endnote', id: c.attrs.id ?? '' });
        break;
      case 'commentReference':
        atom(c, { type: 'comment', id: c.attrs.id ?? '' });
        break;
      case 'softHyphen':
      case 'lastRenderedPageBreak':
        break;
      default:
        // Field characters and codes, and anything else without text, ride along unseen.
        flush();
        if (c.name === 'fldChar') {
          const type = c.attrs.fldCharType;
          if (type === 'begin') rc.fields.push({ instr: '', showing: false });
          else if (type === 'separate' && rc.fields.length) rc.fields[rc.fields.length - 1]!.showing = true;
          else if (type === 'end') rc.fields.pop();
        } else if (c.name === 'instrText' && rc.fields.length) rc.fields[rc.fields.length - 1]!.instr += c.text;
        attachHidden(rc, whole(c));
    }
  }
  flush();
  void deleted;
}

function readInlines(ctx: PartContext, rc: RunContext, nodes: XmlNode[], deleted: boolean): void {
  for (const node of nodes) {
    if (node.name === 'r') {
      readRun(ctx, rc, node, deleted);
    } else if (node.name in WRAPS) {
      const content = node.name === 'sdt' ? child(node, 'sdtContent') : node;
      const inner = (content?.children ?? []).filter((c) => !/Pr$/.test(c.name));
      if (!content || inner.length === 0) {
        attachHidden(rc, slice(ctx, node));
        continue;
      }
      const type = WRAPS[node.name]!;
      const wrap: WrapInline = {
        kind: 'wrap',
        type,
        open: ctx.text.slice(node.start, inner[0]!.start),
        close: ctx.text.slice(inner[inner.length - 1]!.end, node.end),
        children: [],
        after: '',
      };
      if (type === 'link') {
        const target = node.attrs.id ? ctx.link(node.attrs.id) : undefined;
        wrap.href = target ?? (node.attrs.anchor ? `#${node.attrs.anchor}` : undefined);
      }
      if (type === 'ins' || type === 'del') wrap.title = [node.attrs.author, node.attrs.date?.slice(0, 10)].filter(Boolean).join(' ');
      const simpleField = node.name === 'fldSimple' ? [...rc.fields, { instr: node.attrs.instr ?? '', showing: true }] : rc.fields;
      const innerContext: RunContext = { base: rc.base, out: wrap.children, lead: [], fields: simpleField };
      readInlines(ctx, innerContext, inner, deleted || type === 'del');
      // Hidden items before the wrap's first run stay inside it, at its start.
      if (innerContext.lead.length) wrap.open += innerContext.lead.join('');
      rc.out.push(wrap);
    } else if (node.name === 'oMath' || node.name === 'oMathPara') {
      rc.out.push({ kind: 'atom', xml: slice(ctx, node), props: rc.base, show: { type: 'box', label: '公式' }, after: '' });
    } else if (node.name !== 'pPr') {
      attachHidden(rc, slice(ctx, node));
    }
  }
}

function readParagraph(ctx: PartContext, p: XmlNode, cellId: number | undefined): Paragraph {
  const pPr = child(p, 'pPr');
  const direct = paraPropsOf(pPr);
  const styled = ctx.styles.paragraph(direct.styleId);
  let props = mergeProps(styled.para, direct);
  let label: Paragraph['label'];
  let levelTabs: ParaProps['tabs'];
  if (ctx.numbering.has(props.numId)) {
    const numId = props.numId;
    const ilvl = Math.min(Math.max(props.ilvl ?? 0, 0), 8);
    const level = ctx.numbering.level(numId, ilvl);
    if (level) {
      const { styleId: _ignored, ...directNoStyle } = direct;
      props = mergeProps<ParaProps>(styled.para, level.para, directNoStyle, { styleId: props.styleId });
      const text = ctx.counter.label(numId, ilvl, (l) => ctx.numbering.level(numId, l));
      // The label wears the paragraph mark's formatting, then its level's own.
      label = { text, props: mergeProps(styled.run, runPropsOf(child(pPr, 'rPr'), ctx.styles.theme), level.run), suffix: level.suffix };
      levelTabs = level.para.tabs;
    }
  }
  const tabs = mergeTabs(mergeTabs(styled.para.tabs, levelTabs), direct.tabs);
  if (tabs) props.tabs = tabs;
  else delete props.tabs;
  const markProps = mergeProps(styled.run, runPropsOf(child(pPr, 'rPr'), ctx.styles.theme));
  const rc: RunContext = { base: styled.run, out: [], lead: [], fields: [] };
  readInlines(ctx, rc, p.children, false);
  const paragraph: Paragraph = {
    kind: 'p',
    id: ctx.paragraphs?.length ?? -1,
    start: p.start,
    end: p.end,
    pPrXml: pPr ? slice(ctx, pPr) : '',
    props,
    markProps,
    lead: rc.lead.join(''),
    inlines: rc.out,
    ...(label ? { label } : {}),
    ...(pPr && child(pPr, 'sectPr') ? { sectionEnd: true } : {}),
    ...(cellId !== undefined ? { cellId } : {}),
  };
  ctx.paragraphs?.push(paragraph);
  return paragraph;
}

function cellsOf(tr: XmlNode): XmlNode[] {
  const cells: XmlNode[] = [];
  for (const c of tr.children) {
    if (c.name === 'tc') cells.push(c);
    else if (c.name === 'sdt' || c.name === 'customXml') cells.push(...cellsOf(child(c, 'sdtContent') ?? c));
  }
  return cells;
}

function rowsOf(tbl: XmlNode): XmlNode[] {
  const rows: XmlNode[] = [];
  for (const c of tbl.children) {
    if (c.name === 'tr') rows.push(c);
    else if (c.name === 'sdt' || c.name === 'customXml') rows.push(...rowsOf(child(c, 'sdtContent') ?? c));
  }
  return rows;
}

interface TableLook {
  firstRow: boolean;
  lastRow: boolean;
  firstColumn: boolean;
  lastColumn: boolean;
  rowBands: boolean;
  columnBands: boolean;
}

/** Which of its style's parts a table shows; Word's default look is a first row, a first column and banded rows. */
function tableLookOf(node: XmlNode | undefined): TableLook {
  const bits = node?.attrs.val !== undefined ? parseInt(node.attrs.val, 16) : 0x04a0;
  const flag = (name: string, bit: number) => {
    const value = node?.attrs[name];
    return value !== undefined ? value === '1' || value === 'true' || value === 'on' : (bits & bit) !== 0;
  };
  return {
    firstRow: flag('firstRow', 0x20),
    lastRow: flag('lastRow', 0x40),
    firstColumn: flag('firstColumn', 0x80),
    lastColumn: flag('lastColumn', 0x100),
    rowBands: !flag('noHBand', 0x200),
    columnBands: !flag('noVBand', 0x400),
  };
}

/** The style parts a cell takes, weakest first (bands, then columns, then rows, then corners). */
function tablePartsAt(look: TableLook, r: number, rows: number, c: number, cells: number): string[] {
  const parts = ['wholeTable'];
  const first = look.firstRow && r === 0;
  const last = look.lastRow && r === rows - 1 && rows > 1;
  const firstCol = look.firstColumn && c === 0;
  const lastCol = look.lastColumn && c === cells - 1 && cells > 1;
  if (look.columnBands && !firstCol && !lastCol) parts.push((c - (look.firstColumn ? 1 : 0)) % 2 === 0 ? 'band1Vert' : 'band2Vert');
  if (look.rowBands && !first && !last) parts.push((r - (look.firstRow ? 1 : 0)) % 2 === 0 ? 'band1Horz' : 'band2Horz');
  if (firstCol) parts.push('firstCol');
  if (lastCol) parts.push('lastCol');
  if (first) parts.push('firstRow');
  if (last) parts.push('lastRow');
  if (first && firstCol) parts.push('nwCell');
  if (first && lastCol) parts.push('neCell');
  if (last && firstCol) parts.push('swCell');
  if (last && lastCol) parts.push('seCell');
  return parts;
}

function underRun(inlines: Inline[], run: RunProps): void {
  for (const inline of inlines) {
    if (inline.kind === 'wrap') underRun(inline.children, run);
    else inline.props = mergeProps(run, inline.props);
  }
}

/** A cell takes its table style's formatting of the parts it is in, beneath its own. */
function applyTableParts(cell: TableCell, styleParts: Map<string, TablePartStyle>, names: string[]): void {
  const run: RunProps = {};
  let shading: string | undefined;
  let borders: TableCell['borders'] = {};
  for (const name of names) {
    const part = styleParts.get(name);
    if (!part) continue;
    Object.assign(run, mergeProps(run, part.run));
    shading = part.shading ?? shading;
    if (part.borders) borders = mergeProps(borders, { top: part.borders.top, bottom: part.borders.bottom, left: part.borders.left, right: part.borders.right });
  }
  cell.shading ??= shading;
  cell.borders = mergeProps(borders, cell.borders);
  if (Object.keys(run).length === 0) return;
  for (const block of cell.blocks) {
    if (block.kind !== 'p') continue;
    underRun(block.inlines, run);
    block.markProps = mergeProps(run, block.markProps);
  }
}

function readTable(ctx: PartContext, tbl: XmlNode, depth: number): Table {
  const tblPr = child(tbl, 'tblPr');
  const tableStyle = ctx.styles.resolve(attr(child(tblPr, 'tblStyle'), 'val') ?? ctx.styles.defaultStyleOf('table'));
  const styleBorders = tableStyle.tableBorders;
  const look = tableLookOf(child(tblPr, 'tblLook'));
  const ownBorders = tableBordersOf(child(tblPr, 'tblBorders'));
  const tblW = child(tblPr, 'tblW');
  const table: Table = {
    kind: 'table',
    id: ctx.tables?.length ?? -1,
    start: tbl.start,
    end: tbl.end,
    gridTw: (child(tbl, 'tblGrid')?.children ?? [])
      .filter((g) => g.name === 'gridCol')
      .map((g) => Number(g.attrs.w) || 0),
    widthTw: tblW?.attrs.type === 'dxa' || !tblW?.attrs.type ? Number(tblW?.attrs.w) || undefined : undefined,
    align: attr(child(tblPr, 'jc'), 'val'),
    indentTw: Number(attr(child(tblPr, 'tblInd'), 'w')) || undefined,
    borders: mergeProps(styleBorders, ownBorders),
    rows: [],
  };
  ctx.tables?.push(table);
  // Grid column where each vertical merge started, to count the rows it covers.
  const openMerges = new Map<number, TableCell>();
  const trs = rowsOf(tbl);
  for (const [r, tr] of trs.entries()) {
    const trPr = child(tr, 'trPr');
    const tblHeader = child(trPr, 'tblHeader');
    const row: TableRow = {
      cells: [],
      heightTw: Number(attr(child(trPr, 'trHeight'), 'val')) || undefined,
      ...(tblHeader && !['0', 'false', 'off'].includes(tblHeader.attrs.val ?? '') ? { header: true } : {}),
    };
    let column = Number(attr(child(trPr, 'gridBefore'), 'val')) || 0;
    const tcs = cellsOf(tr);
    for (const [c, tc] of tcs.entries()) {
      const tcPr = child(tc, 'tcPr');
      const span = Math.max(1, Math.min(Number(attr(child(tcPr, 'gridSpan'), 'val')) || 1, 1000));
      const vMergeNode = child(tcPr, 'vMerge');
      const vMerge = vMergeNode ? (vMergeNode.attrs.val === 'restart' ? 'restart' : 'continue') : undefined;
      const tcBorders = child(tcPr, 'tcBorders');
      const id = ctx.cells.next++;
      const cell: TableCell = {
        id,
        span,
        vMerge,
        rowSpan: 1,
        widthTw: attr(child(tcPr, 'tcW'), 'type') === 'dxa' ? Number(attr(child(tcPr, 'tcW'), 'w')) || undefined : undefined,
        shading: (() => {
          const fill = attr(child(tcPr, 'shd'), 'fill');
          return fill && /^[0-9a-fA-F]{6}$/.test(fill) ? `#${fill}` : undefined;
        })(),
        vAlign: attr(child(tcPr, 'vAlign'), 'val'),
        borders: {
          top: borderOf(child(tcBorders, 'top')),
          bottom: borderOf(child(tcBorders, 'bottom')),
          left: borderOf(child(tcBorders, 'left') ?? child(tcBorders, 'start')),
          right: borderOf(child(tcBorders, 'right') ?? child(tcBorders, 'end')),
        },
        blocks: readBlockList(ctx, tc.children, depth + 1, id),
      };
      if (tableStyle.tableParts) applyTableParts(cell, tableStyle.tableParts, tablePartsAt(look, r, trs.length, c, tcs.length));
      if (vMerge === 'continue' && openMerges.has(column)) openMerges.get(column)!.rowSpan++;
      else if (vMerge === 'restart') openMerges.set(column, cell);
      else openMerges.delete(column);
      row.cells.push(cell);
      column += span;
    }
    table.rows.push(row);
  }
  return table;
}

/** The blocks of a body, cell, header or note, in reading order. */
export function readBlockList(ctx: PartContext, nodes: XmlNode[], depth = 0, cellId?: number): Block[] {
  const blocks: Block[] = [];
  for (const node of nodes) {
    if (node.name === 'p') blocks.push(readParagraph(ctx, node, cellId));
    else if (node.name === 'tbl') {
      if (depth < DEEPEST_TABLE) blocks.push(readTable(ctx, node, depth));
    } else if (node.name === 'sdt') blocks.push(...readBlockList(ctx, child(node, 'sdtContent')?.children ?? [], depth, cellId));
    else if (node.name === 'customXml') blocks.push(...readBlockList(ctx, node.children, depth, cellId));
  }
  return blocks;
}
