// Cutting one block of the print view where a page ends: a paragraph between two lines, a table
// between two rows. Works on laid-out elements (it measures them); each returns the part that
// moves on, or null when the block cannot be cut there.


interface TextPlace {
  node: Text;
  offset: number;
}

/** The paragraph's text nodes outside its fixed items (pictures, note marks), in reading order. */
function textNodes(p: HTMLElement): Text[] {
  const nodes: Text[] = [];
  const walker = p.ownerDocument.createTreeWalker(p, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (n.textContent && !n.parentElement?.closest('[contenteditable="false"]')) nodes.push(n as Text);
  }
  return nodes;
}

function charBox(range: Range, place: TextPlace): DOMRect | undefined {
  range.setStart(place.node, place.offset);
  range.setEnd(place.node, place.offset + 1);
  const rects = range.getClientRects();
  return rects.length ? rects[rects.length - 1] : undefined;
}

/**
 * The first character whose line ends below `limit` (a viewport y), by halving: lines run down
 * the paragraph in reading order.
 */
function firstCharBelow(p: HTMLElement, limit: number): { place: TextPlace; top: number } | undefined {
  const nodes = textNodes(p);
  const places: number[] = [];
  let total = 0;
  for (const n of nodes) {
    places.push(total);
    total += n.length;
  }
  const at = (index: number): TextPlace => {
    let lo = 0;
    let hi = nodes.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (places[mid]! <= index) lo = mid;
      else hi = mid - 1;
    }
    return { node: nodes[lo]!, offset: index - places[lo]! };
  };
  const range = p.ownerDocument.createRange();
  let lo = 0;
  let hi = total;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    const box = charBox(range, at(mid));
    if (box && box.bottom > limit) hi = mid;
    else lo = mid + 1;
  }
  if (lo >= total) return undefined;
  const place = at(lo);
  // Start the moved part at the start of that line: characters before it on the same line share its top.
  const box = charBox(range, place);
  return box ? { place, top: box.top } : undefined;
}

function lineHeightOf(p: HTMLElement): number {
  const style = getComputedStyle(p);
  const line = parseFloat(style.lineHeight);
  return Number.isFinite(line) && line > 0 ? line : parseFloat(style.fontSize) * 1.2 || 16;
}

/** Moves everything from `place` to the paragraph's end into a copy of the paragraph, which it returns. */
function cutParagraphAt(p: HTMLElement, place: TextPlace): HTMLElement {
  const range = p.ownerDocument.createRange();
  range.setStart(place.node, place.offset);
  range.setEnd(p, p.childNodes.length);
  const rest = p.cloneNode(false) as HTMLElement;
  rest.append(range.extractContents());
  continuation(p, rest, true);
  return rest;
}

/** The first part keeps its label and first-line indent; the second continues the same lines. */
function continuation(first: HTMLElement, rest: HTMLElement, midLine: boolean): void {
  first.style.marginBottom = '0';
  first.style.paddingBottom = '0';
  first.style.borderBottom = '0';
  // A justified paragraph cut between two lines keeps its last line here justified: it is not the paragraph's last.
  if (midLine && getComputedStyle(first).textAlign === 'justify') first.style.textAlignLast = 'justify';
  rest.style.marginTop = '0';
  rest.style.paddingTop = '0';
  rest.style.borderTop = '0';
  rest.style.textIndent = '0';
  rest.removeAttribute('data-label');
  rest.classList.remove('ql-word-page-before');
}

/**
 * Cuts a paragraph so that its lines above `limit` stay and the rest moves on (two lines at least
 * on each side under widow control); null when that is not possible (the whole paragraph moves instead).
 */
export function splitParagraph(p: HTMLElement, limit: number, alone: boolean): HTMLElement | null {
  const box = p.getBoundingClientRect();
  const line = lineHeightOf(p);
  // Widow control keeps two lines on each side; without it a single line may stay or move alone.
  const least = p.classList.contains('ql-word-widow-control') ? 2 : 1;
  let cut = firstCharBelow(p, limit);
  if (!cut) return null;
  const before = Math.round((cut.top - box.top) / line);
  const after = Math.round((box.bottom - cut.top) / line);
  if (before < (alone ? 1 : least)) return null;
  if (after < least && !alone) {
    if (before - (least - after) < least) return null;
    cut = firstCharBelow(p, cut.top - (least - after - 1) * line - 1);
    if (!cut) return null;
  }
  if (cut.place.offset === 0 && cut.place.node === textNodes(p)[0]) return null;
  return cutParagraphAt(p, cut.place);
}

/** Splits a paragraph after a page break inside it; the break itself goes. */
export function splitAtBreak(p: HTMLElement, brk: Element): HTMLElement {
  const range = p.ownerDocument.createRange();
  range.setStartAfter(brk);
  range.setEnd(p, p.childNodes.length);
  const rest = p.cloneNode(false) as HTMLElement;
  rest.append(range.extractContents());
  brk.remove();
  continuation(p, rest, false);
  return rest;
}

/** True when the paragraph shows nothing: no text and no picture or mark. */
export function isBlank(p: HTMLElement): boolean {
  return !p.textContent?.trim() && !p.querySelector('img,[contenteditable="false"]');
}

/**
 * Cuts a table between rows so the rows ending above `limit` stay; never through a cell that
 * spans rows. Null when not even the first row fits (the table moves whole) or it cannot be cut.
 */
export function splitTable(table: HTMLTableElement, limit: number): HTMLTableElement | null {
  const body = table.tBodies[0];
  if (!body) return null;
  const rows = Array.from(body.rows);
  // Row boundaries no cell spans across.
  let reach = 0;
  let cutAt = -1;
  for (let r = 0; r < rows.length; r++) {
    for (const cell of Array.from(rows[r]!.cells)) reach = Math.max(reach, r + cell.rowSpan);
    if (rows[r]!.getBoundingClientRect().bottom > limit) break;
    if (reach <= r + 1) cutAt = r + 1;
  }
  if (cutAt <= 0 || cutAt >= rows.length) return null;
  const rest = table.cloneNode(false) as HTMLTableElement;
  const colgroup = table.querySelector(':scope > colgroup');
  if (colgroup) rest.append(colgroup.cloneNode(true));
  const restBody = body.cloneNode(false) as HTMLTableSectionElement;
  // Rows marked to repeat at the top of each page lead the moved part too.
  for (const row of rows) {
    if (row.dataset.header !== 'true') break;
    restBody.append(row.cloneNode(true));
  }
  for (const row of rows.slice(cutAt)) restBody.append(row);
  rest.append(restBody);
  return rest;
}
