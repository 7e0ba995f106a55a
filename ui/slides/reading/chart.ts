import type { CellStyle, SlideTable } from '../model';
import { trimText } from '../../frame/trimText';
import { firstElement, localElements, parseXmlOrNull } from './xml';

export interface ChartSeries {
  name: string;
  /** NaN for a missing or non-numeric point. */
  vals: number[];
}

export interface ChartData {
  title: string;
  cats: string[];
  series: ChartSeries[];
}

function allText(elements: Iterable<Element>): string {
  let text = '';
  for (const element of elements) text += element.textContent ?? '';
  return text;
}

function firstValueText(element: Element | null): string {
  return firstElement(element, 'v')?.textContent ?? '';
}

/** The element's points ordered by `idx` (absent counts as 0; ties keep document order); gaps are not filled. */
function orderedPoints(element: Element): Element[] {
  return Array.from(localElements(element, 'pt'))
    .map((pt, order) => ({ pt, idx: Number(pt.getAttribute('idx') ?? 0) || 0, order }))
    .sort((a, b) => a.idx - b.idx || a.order - b.order)
    .map((entry) => entry.pt);
}

function longestSeries(series: ChartSeries[]): number {
  return series.reduce((longest, s) => Math.max(longest, s.vals.length), 0);
}

function readTitle(doc: Document): string {
  const title = firstElement(doc, 'title');
  if (!title) return '';
  return trimText(allText(localElements(title, 't'))) || trimText(firstValueText(title));
}

function readValue(pt: Element): number {
  const text = trimText(firstValueText(pt));
  return text === '' ? NaN : Number(text);
}

function readSeries(ser: Element): ChartSeries | null {
  const val = firstElement(ser, 'val');
  if (!val) return null;
  const tx = firstElement(ser, 'tx');
  const name = tx ? trimText(firstValueText(tx) || allText(localElements(tx, 't'))) : '';
  const vals = orderedPoints(val).map(readValue);
  return vals.length > 0 ? { name, vals } : null;
}

/** A chart part's title, categories and series from their cached values; null without a usable series. */
export function readChart(text: string): ChartData | null {
  const doc = parseXmlOrNull(text);
  if (!doc) return null;
  const series: ChartSeries[] = [];
  for (const ser of localElements(doc, 'ser')) {
    const read = readSeries(ser);
    if (read) series.push(read);
  }
  if (series.length === 0) return null;
  // A multi-level category cache lists each level's points; the first level is the one per category.
  const cat = firstElement(doc, 'cat');
  const level = firstElement(cat, 'lvl') ?? cat;
  let cats = level ? orderedPoints(level).map(firstValueText) : [];
  if (cats.length === 0) {
    cats = Array.from({ length: longestSeries(series) }, (_, i) => String(i + 1));
  }
  return { title: readTitle(doc), cats, series };
}

function cellStyle(fill: string | null, sz: number | null, align: CellStyle['align'], color: string | null): CellStyle {
  return { fill, img: null, sz, align, color };
}

/** The chart as a table: an optional title row, a header of series names, one row per category. */
export function chartToTable(chart: ChartData): SlideTable {
  const n = 1 + chart.series.length;
  const rows: string[][] = [];
  const cells: CellStyle[][] = [];
  const alignedRow = (first: CellStyle, others: CellStyle) => [first, ...Array.from({ length: n - 1 }, () => ({ ...others }))];

  if (chart.title) {
    rows.push([chart.title, ...Array<string>(n - 1).fill('')]);
    cells.push(alignedRow(cellStyle('#E8EEFF', 1100, 'left', null), cellStyle('#E8EEFF', 1100, 'center', null)));
  }
  const header = cellStyle('#2E5BF0', 1000, 'center', '#FFFFFF');
  rows.push(['类别', ...chart.series.map((s, i) => s.name || `系列${i + 1}`)]);
  cells.push(alignedRow(header, header));

  const count = Math.max(chart.cats.length, longestSeries(chart.series));
  for (let i = 0; i < count; i++) {
    const values = chart.series.map((s) => (i < s.vals.length && Number.isFinite(s.vals[i]) ? String(s.vals[i]) : ''));
    rows.push([i < chart.cats.length ? chart.cats[i] : String(i + 1), ...values]);
    cells.push(alignedRow(cellStyle(null, null, 'left', null), cellStyle(null, null, 'center', null)));
  }
  return { colW: Array<number>(n).fill(100), rows, cells, rowHs: [] };
}
