import { attributesOf, escapeXmlAttribute, findElements, spliceText, type TextEdit, type XmlElementRange } from '../../ooxml';

/** Maximum digit width of the default font, in pixels: the unit column widths are counted in. */
const DIGIT_PX = 7;

/**
 * A width in the file's unit (characters of the default font) that spreadsheet programs, and
 * this view, show as `px` pixels: the next 1/256 of a character up, so rounding down lands on it.
 */
export function columnWidthOf(px: number): number {
  return Math.ceil((px / DIGIT_PX) * 256) / 256;
}

interface ColAt {
  el: XmlElementRange;
  min: number;
  max: number;
}

/**
 * The worksheet part with the given columns (zero-based → pixels) at widths of their own: a
 * column element that covers one of them is split around it, a column without one gets its
 * own, and a part without a columns list gets one before its cell data. Every other byte of the
 * part stays as it was.
 */
export function withColumnWidths(xml: string, widths: ReadonlyMap<number, number>): string {
  if (widths.size === 0) return xml;
  const elements = findElements(xml, (qname, depth) => {
    const local = qname.slice(qname.indexOf(':') + 1);
    return (depth === 1 && (local === 'cols' || local === 'sheetData')) || (depth === 2 && local === 'col');
  });
  const sheetData = elements.find((e) => e.localName === 'sheetData');
  if (!sheetData) throw new Error('工作表缺少单元格数据');
  const prefix = sheetData.qname.includes(':') ? sheetData.qname.slice(0, sheetData.qname.indexOf(':') + 1) : '';
  // One-based columns, as the file counts them.
  const wanted = [...widths.entries()].map(([c, px]) => ({ col: c + 1, width: columnWidthOf(px) })).sort((a, b) => a.col - b.col);
  const newCol = (min: number, max: number, width: number) => `<${prefix}col min="${min}" max="${max}" width="${width}" customWidth="1"/>`;

  const cols = elements.find((e) => e.localName === 'cols' && e.start < sheetData.start);
  if (!cols || cols.selfClosing) {
    const list = `<${prefix}cols>${wanted.map((w) => newCol(w.col, w.col, w.width)).join('')}</${prefix}cols>`;
    const at = cols ?? { start: sheetData.start, end: sheetData.start };
    return spliceText(xml, [{ start: at.start, end: at.end, text: list }]);
  }

  const existing: ColAt[] = elements
    .filter((e) => e.localName === 'col' && e.start > cols.start && e.end <= cols.end)
    .map((el) => {
      const attrs = attributesOf(xml, el.start, el.openEnd);
      return { el, min: Number(attrs.get('min')) | 0, max: Number(attrs.get('max')) | 0 };
    });
  const edits: TextEdit[] = [];
  const placed = new Set<number>();
  for (const col of existing) {
    const inside = wanted.filter((w) => w.col >= col.min && w.col <= col.max);
    if (inside.length === 0) continue;
    inside.forEach((w) => placed.add(w.col));
    edits.push({ start: col.el.start, end: col.el.end, text: splitCol(xml, col, inside) });
  }
  const closeAt = xml.lastIndexOf('</', cols.end - 1);
  const inserts = new Map<number, string>();
  for (const w of wanted) {
    if (placed.has(w.col)) continue;
    const before = existing.find((col) => col.min > w.col);
    const at = before ? before.el.start : closeAt;
    inserts.set(at, (inserts.get(at) ?? '') + newCol(w.col, w.col, w.width));
  }
  for (const [at, text] of inserts) edits.push({ start: at, end: at, text });
  return spliceText(xml, edits);
}

/** A column element rewritten as runs: its own attributes throughout, the given columns at their new widths. */
function splitCol(xml: string, col: ColAt, inside: { col: number; width: number }[]): string {
  const attrs = [...attributesOf(xml, col.el.start, col.el.openEnd)].filter(([name]) => name !== 'min' && name !== 'max');
  const element = (min: number, max: number, width?: number) => {
    const own = width === undefined ? attrs : [...attrs.filter(([name]) => name !== 'width' && name !== 'customWidth'), ['width', String(width)], ['customWidth', '1']];
    return `<${col.el.qname} min="${min}" max="${max}"${own.map(([n, v]) => ` ${n}="${escapeXmlAttribute(v)}"`).join('')}/>`;
  };
  let out = '';
  let from = col.min;
  for (const w of inside) {
    if (w.col > from) out += element(from, w.col - 1);
    out += element(w.col, w.col, w.width);
    from = w.col + 1;
  }
  if (from <= col.max) out += element(from, col.max);
  return out;
}
