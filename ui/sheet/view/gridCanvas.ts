import type { CellAddress, CellRange } from '../cellRange';
import type { Axis } from './axis';
import { cellDrawing, cellFont, columnName, gridFamily, plainColour, surelyFits, textWidth, TEXT_PADDING, type CellDrawing } from './cellDrawing';
import type { SheetAccess } from './sheetAccess';

/** The page's colours the grid is drawn in. */
export interface GridColours {
  card: string;
  fg: string;
  border: string;
  muted: string;
  mutedFg: string;
  primary: string;
}

/** Everything a drawing of the grid depends on but the scroll position. */
export interface GridScene {
  access: SheetAccess;
  rows: Axis;
  cols: Axis;
  frozen: CellAddress;
  headWidth: number;
  headHeight: number;
  range: CellRange;
  /** The active cell, or its merge. */
  anchor: CellRange;
  colours: GridColours;
}

/** The part of the grid in view: scroll offsets and the view's size, in CSS pixels. */
export interface GridView {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** A cell or header as drawn, in view coordinates (for the page's accessible mirror of the view). */
export interface DrawnCell {
  ref: string;
  /** Its row, zero-based. */
  row: number;
  x: number;
  y: number;
  width: number;
  height: number;
  text: string;
  bold: boolean;
}

export interface DrawnHead {
  column: boolean;
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Drawn {
  cells: DrawnCell[];
  heads: DrawnHead[];
}

/** A rectangle of the view, in CSS pixels. */
export interface ViewRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

function intersect(a: ViewRect, b: ViewRect): ViewRect {
  const x = Math.max(a.x, b.x);
  const y = Math.max(a.y, b.y);
  return { x, y, w: Math.max(0, Math.min(a.x + a.w, b.x + b.w) - x), h: Math.max(0, Math.min(a.y + a.h, b.y + b.h) - y) };
}

/** Line height of the grid's 13 px text, and where a line's baseline sits above a cell's bottom. */
const LINE = 17;
const BASELINE_ABOVE_BOTTOM = 5;
/** Rows up to this tall show their text from the top; taller ones at the bottom, as spreadsheets do. */
const LINE_ROW = 24;
/** Columns past the view that run-on text may cover. */
const RUN_ON_COLUMNS = 8;

interface Pane {
  /** Rows [r0, r1) and columns [c0, c1) the pane may show. */
  r0: number;
  r1: number;
  c0: number;
  c1: number;
  /** View x of column 0 and y of row 0 in this pane. */
  ox: number;
  oy: number;
  /** The pane's rectangle in the view. */
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Where the scrolling cells start in the view (past the headers and frozen panes), and the frozen panes' size. */
export function frozenInView(scene: Pick<GridScene, 'rows' | 'cols' | 'frozen' | 'headWidth' | 'headHeight'>, view: { width: number; height: number }) {
  const width = Math.min(scene.cols.start(scene.frozen.c), Math.max(0, view.width - scene.headWidth));
  const height = Math.min(scene.rows.start(scene.frozen.r), Math.max(0, view.height - scene.headHeight));
  return { width, height, x: scene.headWidth + width, y: scene.headHeight + height };
}

/**
 * Draws the view of the grid: the scrolling cells, frozen rows and columns, column letters and row
 * numbers, and the selection, each pane clipped to its place. Only rows and columns in view are
 * touched, so a frame costs the same anywhere in a sheet of any size.
 */
export function drawGrid(ctx: CanvasRenderingContext2D, scene: GridScene, view: GridView): Drawn {
  const { rows, cols, frozen, headWidth, headHeight, colours } = scene;
  const { width: frozenWidth, height: frozenHeight } = frozenInView(scene, view);
  const drawn: Drawn = { cells: [], heads: [] };
  const part = { x: 0, y: 0, w: view.width, h: view.height };
  ctx.save();
  ctx.beginPath();
  ctx.rect(part.x, part.y, part.w, part.h);
  ctx.clip();
  ctx.fillStyle = colours.card;
  ctx.fillRect(part.x, part.y, part.w, part.h);
  ctx.textBaseline = 'alphabetic';
  // Cell texts are short runs: kerning and careful shaping cost more than they show.
  ctx.fontKerning = 'none';
  ctx.textRendering = 'optimizeSpeed';

  const bodyX = headWidth + frozenWidth;
  const bodyY = headHeight + frozenHeight;
  const scrollX = headWidth - view.left;
  const scrollY = headHeight - view.top;
  const rightW = Math.max(0, view.width - bodyX);
  const lowerH = Math.max(0, view.height - bodyY);
  const panes: Pane[] = [
    { r0: frozen.r, r1: rows.count, c0: frozen.c, c1: cols.count, ox: scrollX, oy: scrollY, x: bodyX, y: bodyY, w: rightW, h: lowerH },
    { r0: 0, r1: frozen.r, c0: frozen.c, c1: cols.count, ox: scrollX, oy: headHeight, x: bodyX, y: headHeight, w: rightW, h: frozenHeight },
    { r0: frozen.r, r1: rows.count, c0: 0, c1: frozen.c, ox: headWidth, oy: scrollY, x: headWidth, y: bodyY, w: frozenWidth, h: lowerH },
    { r0: 0, r1: frozen.r, c0: 0, c1: frozen.c, ox: headWidth, oy: headHeight, x: headWidth, y: headHeight, w: frozenWidth, h: frozenHeight },
  ];
  for (const whole of panes) {
    const pane = { ...whole, ...intersect(whole, part) };
    if (pane.w > 0 && pane.h > 0 && pane.r1 > pane.r0 && pane.c1 > pane.c0) drawPane(ctx, scene, pane, drawn);
  }
  const heads = (column: boolean, span: HeadSpan) => {
    const along = column ? { x: span.clipFrom, y: 0, w: span.clipTo - span.clipFrom, h: headHeight } : { x: 0, y: span.clipFrom, w: headWidth, h: span.clipTo - span.clipFrom };
    const seen = intersect(along, part);
    if (seen.w > 0 && seen.h > 0) drawHeads(ctx, scene, column ? cols : rows, { ...span, clipFrom: column ? seen.x : seen.y, clipTo: column ? seen.x + seen.w : seen.y + seen.h }, column, drawn);
  };

  // Column letters: frozen columns fixed, the others following the scroll.
  heads(true, { from: 0, to: frozen.c, origin: headWidth, clipFrom: headWidth, clipTo: bodyX });
  heads(true, { from: frozen.c, to: cols.count, origin: scrollX, clipFrom: bodyX, clipTo: view.width });
  heads(false, { from: 0, to: frozen.r, origin: headHeight, clipFrom: headHeight, clipTo: bodyY });
  heads(false, { from: frozen.r, to: rows.count, origin: scrollY, clipFrom: bodyY, clipTo: view.height });
  ctx.fillStyle = colours.muted;
  ctx.fillRect(0, 0, headWidth, headHeight);
  ctx.fillStyle = colours.border;
  ctx.fillRect(headWidth - 1, 0, 1, headHeight);
  ctx.fillRect(0, headHeight - 1, headWidth, 1);
  ctx.restore();
  return drawn;
}

/** Index range [first, last] of an axis meeting the view span [from, to) with the axis' 0 at `origin`. */
function spanIn(axis: Axis, origin: number, from: number, to: number, lo: number, hi: number): [number, number] {
  const first = Math.max(lo, axis.at(from - origin));
  const last = Math.min(hi - 1, axis.at(to - origin - 1));
  return [first, last];
}

interface Queued {
  r: number;
  c: number;
  x: number;
  y: number;
  h: number;
  /** The cell's own width (a merge's whole width); the drawing's may run on past it. */
  own: number;
  drawing: CellDrawing;
}

function drawPane(ctx: CanvasRenderingContext2D, scene: GridScene, pane: Pane, drawn: Drawn): void {
  const { access, rows, cols, colours } = scene;
  const [rFirst, rLast] = spanIn(rows, pane.oy, pane.y, pane.y + pane.h, pane.r0, pane.r1);
  const [cFirst, cLast] = spanIn(cols, pane.ox, pane.x, pane.x + pane.w, pane.c0, pane.c1);
  if (rLast < rFirst || cLast < cFirst) return;
  ctx.save();
  ctx.beginPath();
  ctx.rect(pane.x, pane.y, pane.w, pane.h);
  ctx.clip();
  const X = (c: number) => Math.round(pane.ox + cols.start(c));
  const Y = (r: number) => Math.round(pane.oy + rows.start(r));
  const reachEnd = Math.min(pane.c1, cLast + 1 + RUN_ON_COLUMNS);
  const texts: Queued[] = [];

  // Fills, and the texts to draw once the lines are down.
  for (let r = rFirst; r <= rLast; r++) {
    const y = Y(r);
    const h = Y(r + 1) - y;
    if (h <= 0) continue;
    for (let c = cFirst; c <= cLast; c++) {
      const x = X(c);
      const w = X(c + 1) - x;
      if (w <= 0 || access.mergeAt(r, c)) continue;
      const look = access.lookAt(r, c);
      const fill = plainColour(look?.fill);
      if (fill) {
        ctx.fillStyle = fill;
        ctx.fillRect(x, y, w, h);
      }
      if (access.filled(r, c)) texts.push({ r, c, x, y, h, own: w, drawing: cellDrawing(access, r, c, w, cols, reachEnd) });
    }
  }
  // Text running on from a cell left of the view still shows.
  for (let r = rFirst; r <= rLast && cFirst > pane.c0; r++) {
    const h = Y(r + 1) - Y(r);
    if (h <= 0 || access.filled(r, cFirst) || access.mergeAt(r, cFirst)) continue;
    for (let c = cFirst - 1; c >= Math.max(pane.c0, cFirst - RUN_ON_COLUMNS); c--) {
      if (access.mergeAt(r, c)) break;
      if (!access.filled(r, c)) continue;
      const w = X(c + 1) - X(c);
      const drawing = cellDrawing(access, r, c, w, cols, reachEnd);
      if (drawing.width > w) texts.push({ r, c, x: X(c), y: Y(r), h, own: w, drawing });
      break;
    }
  }

  // Grid lines: each cell's right and bottom edge.
  ctx.fillStyle = colours.border;
  const top = Y(rFirst);
  const bottom = Y(rLast + 1);
  const left = X(cFirst);
  const right = X(cLast + 1);
  for (let c = cFirst; c <= cLast; c++) {
    const x = X(c + 1);
    if (x > X(c)) ctx.fillRect(x - 1, top, 1, bottom - top);
  }
  for (let r = rFirst; r <= rLast; r++) {
    const y = Y(r + 1);
    if (y > Y(r)) ctx.fillRect(left, y - 1, right - left, 1);
  }

  // Merged areas: one cell over the whole area, without the lines inside it.
  for (const m of access.mergesIn(rFirst, rLast, cFirst, cLast)) {
    if (m.s.r < pane.r0 || m.s.c < pane.c0) continue;
    const x = X(m.s.c);
    const y = Y(m.s.r);
    const w = X(m.e.c + 1) - x;
    const h = Y(m.e.r + 1) - y;
    if (w <= 0 || h <= 0) continue;
    ctx.fillStyle = plainColour(access.lookAt(m.s.r, m.s.c)?.fill) ?? colours.card;
    ctx.fillRect(x, y, w - 1, h - 1);
    ctx.fillStyle = colours.border;
    ctx.fillRect(x + w - 1, y, 1, h);
    ctx.fillRect(x, y + h - 1, w, 1);
    if (access.filled(m.s.r, m.s.c)) texts.push({ r: m.s.r, c: m.s.c, x, y, h, own: w, drawing: cellDrawing(access, m.s.r, m.s.c, w) });
    else drawn.cells.push({ ref: `${columnName(m.s.c)}${m.s.r + 1}`, row: m.s.r, x, y, width: w, height: h, text: '', bold: false });
  }

  // Texts that may pass their cell are cut at the cell's edge: one clip per column for the
  // plain ones (a clip per cell costs more than the text), one of their own for the rest.
  const byColumn = new Map<number, Queued[]>();
  const own: Queued[] = [];
  let font = '';
  const draw = (t: Queued, clip: boolean) => {
    const { drawing, x, y, h } = t;
    const { look, text } = drawing;
    const w = drawing.width;
    if (w > t.own) hideLinesUnder(ctx, scene, t.r, t.c, x + w, y, h, X);
    const next = cellFont(look);
    if (next !== font) ctx.font = font = next;
    ctx.fillStyle = plainColour(look?.color) ?? colours.fg;
    drawText(ctx, drawing, x, y, w, h, clip);
    drawn.cells.push({ ref: `${columnName(t.c)}${t.r + 1}`, row: t.r, x, y, width: w, height: h, text, bold: !!look?.bold });
  };
  for (const t of texts) {
    const { drawing, h } = t;
    if (drawing.look?.wrap || drawing.width !== t.own || h < LINE || drawing.text.includes('\n')) own.push(t);
    else if (surelyFits(drawing.text, drawing.width - TEXT_PADDING)) draw(t, false);
    else {
      const list = byColumn.get(t.c);
      if (list) list.push(t);
      else byColumn.set(t.c, [t]);
    }
  }
  for (const [c, list] of byColumn) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(X(c), pane.y, X(c + 1) - X(c) - 1, pane.h);
    ctx.clip();
    for (const t of list) draw(t, false);
    ctx.restore();
    font = '';
  }
  for (const t of own) draw(t, true);
  // Empty cells in view are there to type into: the mirror lists them too.
  for (let r = rFirst; r <= rLast; r++) {
    const y = Y(r);
    const h = Y(r + 1) - y;
    if (h <= 0) continue;
    for (let c = cFirst; c <= cLast; c++) {
      const x = X(c);
      const w = X(c + 1) - x;
      if (w > 0 && !access.filled(r, c) && !access.mergeAt(r, c)) drawn.cells.push({ ref: `${columnName(c)}${r + 1}`, row: r, x, y, width: w, height: h, text: '', bold: false });
    }
  }

  drawSelection(ctx, scene, X, Y);
  ctx.restore();
}

/** Where text runs on over empty cells, the lines between them give way to the cells' own background. */
function hideLinesUnder(ctx: CanvasRenderingContext2D, scene: GridScene, r: number, c: number, to: number, y: number, h: number, X: (c: number) => number): void {
  for (let next = c + 1; X(next) < to; next++) {
    const edge = X(next);
    ctx.fillStyle = plainColour(scene.access.lookAt(r, next)?.fill) ?? scene.colours.card;
    ctx.fillRect(edge - 1, y, 1, h - 1);
  }
}

function drawText(ctx: CanvasRenderingContext2D, drawing: CellDrawing, x: number, y: number, w: number, h: number, cut: boolean): void {
  const { text, align, look } = drawing;
  const room = w - TEXT_PADDING;
  const lines = look?.wrap ? wrapLines(text, room, !!look.bold) : text.includes('\n') ? text.split('\n') : [text];
  const clip = cut && (lines.length > 1 || !surelyFits(text, room) || h < LINE);
  if (clip) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w - 1, h - 1);
    ctx.clip();
  }
  ctx.textAlign = align;
  const tx = align === 'left' ? x + 3 : align === 'right' ? x + w - 4 : x + w / 2;
  // Wrapped text reads from the top; other text sits on the cell's bottom, as spreadsheets place it.
  const start = look?.wrap ? y + LINE - 3 : h <= LINE_ROW ? y + h - BASELINE_ABOVE_BOTTOM : y + h - BASELINE_ABOVE_BOTTOM - (lines.length - 1) * LINE;
  for (let i = 0; i < lines.length; i++) {
    const baseline = start + i * LINE;
    if (baseline - LINE > y + h) break;
    const line = lines[i]!;
    ctx.fillText(line, tx, baseline);
    if (look?.underline || look?.strike) {
      const lw = textWidth(line, !!look.bold);
      const lx = align === 'left' ? tx : align === 'right' ? tx - lw : tx - lw / 2;
      if (look.underline) ctx.fillRect(lx, baseline + 2, lw, 1);
      if (look.strike) ctx.fillRect(lx, baseline - 4, lw, 1);
    }
  }
  if (clip) ctx.restore();
}

/** Lines of a wrapped text: breaks where the text has them, and wherever the next character would pass the room. */
export function wrapLines(text: string, room: number, bold: boolean, width: (text: string, bold: boolean) => number = textWidth): string[] {
  const lines: string[] = [];
  for (const part of text.split('\n')) {
    let line = '';
    let used = 0;
    for (const ch of part) {
      const w = width(ch, bold);
      if (line && used + w > room) {
        lines.push(line);
        line = '';
        used = 0;
      }
      line += ch;
      used += w;
    }
    lines.push(line);
  }
  return lines;
}

function drawSelection(ctx: CanvasRenderingContext2D, scene: GridScene, X: (c: number) => number, Y: (r: number) => number): void {
  const { range, anchor, colours } = scene;
  const single = range.s.r === range.e.r && range.s.c === range.e.c;
  const box = single ? anchor : range;
  const x = X(box.s.c);
  const y = Y(box.s.r);
  const w = Math.max(2, X(box.e.c + 1) - x);
  const h = Math.max(2, Y(box.e.r + 1) - y);
  if (!single) {
    ctx.globalAlpha = 0.12;
    ctx.fillStyle = colours.primary;
    ctx.fillRect(x, y, w, h);
    ctx.globalAlpha = 1;
  }
  ctx.strokeStyle = colours.primary;
  ctx.lineWidth = 2;
  ctx.strokeRect(x + 1, y + 1, w - 2, h - 2);
}

interface HeadSpan {
  from: number;
  to: number;
  /** View position of index 0 along the axis. */
  origin: number;
  /** The part of the view these heads may cover along the axis. */
  clipFrom: number;
  clipTo: number;
}

function drawHeads(ctx: CanvasRenderingContext2D, scene: GridScene, axis: Axis, span: HeadSpan, column: boolean, drawn: Drawn): void {
  if (span.to <= span.from || span.clipTo <= span.clipFrom) return;
  const { colours, range, headWidth, headHeight } = scene;
  const [first, last] = spanIn(axis, span.origin, span.clipFrom, span.clipTo, span.from, span.to);
  const thickness = column ? headHeight : headWidth;
  ctx.save();
  ctx.beginPath();
  if (column) ctx.rect(span.clipFrom, 0, span.clipTo - span.clipFrom, headHeight);
  else ctx.rect(0, span.clipFrom, headWidth, span.clipTo - span.clipFrom);
  ctx.clip();
  ctx.font = `12px ${gridFamily()}`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  const lo = column ? range.s.c : range.s.r;
  const hi = column ? range.e.c : range.e.r;
  for (let i = first; i <= last; i++) {
    const a = Math.round(span.origin + axis.start(i));
    const b = Math.round(span.origin + axis.start(i + 1));
    if (b <= a) continue;
    const [x, y, w, h] = column ? [a, 0, b - a, thickness] : [0, a, thickness, b - a];
    const marked = i >= lo && i <= hi;
    ctx.fillStyle = colours.muted;
    ctx.fillRect(x, y, w, h);
    if (marked) {
      ctx.globalAlpha = 0.18;
      ctx.fillStyle = colours.primary;
      ctx.fillRect(x, y, w, h);
      ctx.globalAlpha = 1;
    }
    ctx.fillStyle = colours.border;
    ctx.fillRect(x + w - 1, y, 1, h);
    ctx.fillRect(x, y + h - 1, w, 1);
    const text = column ? columnName(i) : String(i + 1);
    ctx.fillStyle = marked ? colours.fg : colours.mutedFg;
    ctx.fillText(text, x + w / 2, y + h / 2);
    drawn.heads.push({ column, text, x, y, width: w, height: h });
  }
  ctx.restore();
  ctx.textBaseline = 'alphabetic';
}
