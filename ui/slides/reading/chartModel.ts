// A chart part's kind, series and cached values, as far as a chart is drawn; other kinds give null
// and are shown as a table of their values.
import type { ChartKind, ChartModel, ChartSeriesModel } from '../model';
import { trimText } from '../../frame/trimText';
import { readPaint } from './colors';
import type { PptxContext } from './pptxContext';
import { firstElement, localElements, optionalNumber, parseXmlOrNull } from './xml';

const KINDS: Record<string, ChartKind> = {
  barChart: 'bar',
  bar3DChart: 'bar',
  lineChart: 'line',
  line3DChart: 'line',
  pieChart: 'pie',
  pie3DChart: 'pie',
  doughnutChart: 'doughnut',
  areaChart: 'area',
  scatterChart: 'scatter',
};

function childNamed(element: Element | null | undefined, name: string): Element | null {
  if (!element) return null;
  for (const child of element.children) if (child.localName === name) return child;
  return null;
}

function valAttr(element: Element | null | undefined, name: string): string | null {
  return childNamed(element, name)?.getAttribute('val') ?? null;
}

function cachedPoints(ref: Element | null): string[] {
  if (!ref) return [];
  const cache = firstElement(ref, 'numCache') ?? firstElement(ref, 'strCache') ?? firstElement(ref, 'lvl') ?? ref;
  const points = Array.from(localElements(cache, 'pt'));
  const count = optionalNumber(firstElement(cache, 'ptCount')?.getAttribute('val')) ?? 0;
  const out: string[] = Array.from({ length: Math.max(count, points.length) }, () => '');
  points.forEach((pt, order) => {
    const idx = optionalNumber(pt.getAttribute('idx')) ?? order;
    if (idx >= 0 && idx < 100000) out[idx] = firstElement(pt, 'v')?.textContent ?? '';
  });
  return out.slice(0, 10000);
}

function numbers(texts: readonly string[]): number[] {
  return texts.map((t) => (trimText(t) === '' ? NaN : Number(t)));
}

function seriesColor(ctx: PptxContext, ser: Element, index: number): string {
  const spPr = childNamed(ser, 'spPr');
  const fill = childNamed(spPr, 'solidFill') ?? childNamed(childNamed(spPr, 'ln'), 'solidFill');
  return readPaint(ctx, fill)?.color ?? accentColor(ctx, index);
}

/** The theme's accents in turn, as charts colour their series by default. */
function accentColor(ctx: PptxContext, index: number): string {
  const slot = `accent${(index % 6) + 1}`;
  const value = ctx.themeMap?.get(slot);
  return value ? `#${value}` : ['#4472C4', '#ED7D31', '#A5A5A5', '#FFC000', '#5B9BD5', '#70AD47'][index % 6];
}

function titleText(chart: Element): string {
  const title = childNamed(chart, 'title');
  if (!title) return '';
  let text = '';
  for (const t of localElements(title, 't')) text += t.textContent ?? '';
  return trimText(text) || trimText(firstElement(title, 'v')?.textContent ?? '');
}

/** The chart drawn from the part's cached values; null for kinds that are not drawn or without values. */
export function readChartModel(ctx: PptxContext, text: string): ChartModel | null {
  const doc = parseXmlOrNull(text);
  const chart = firstElement(doc, 'chart');
  const plotArea = childNamed(chart, 'plotArea');
  if (!chart || !plotArea) return null;
  const plot = Array.from(plotArea.children).find((c) => KINDS[c.localName] !== undefined);
  if (!plot) return null;
  const kind = KINDS[plot.localName];
  const series: ChartSeriesModel[] = [];
  let categories: string[] = [];
  const varyColors = valAttr(plot, 'varyColors') === '1' || kind === 'pie' || kind === 'doughnut';
  for (const ser of Array.from(plot.children).filter((c) => c.localName === 'ser')) {
    const values = numbers(cachedPoints(childNamed(ser, kind === 'scatter' ? 'yVal' : 'val')));
    if (values.length === 0) continue;
    const cat = childNamed(ser, kind === 'scatter' ? 'xVal' : 'cat');
    const catTexts = cachedPoints(cat);
    if (categories.length === 0 && catTexts.length > 0) categories = catTexts;
    const tx = childNamed(ser, 'tx');
    const name = tx ? trimText(firstElement(tx, 'v')?.textContent ?? '') : '';
    const index = optionalNumber(valAttr(ser, 'idx')) ?? series.length;
    const model: ChartSeriesModel = {
      name: name || `系列${series.length + 1}`,
      values,
      color: seriesColor(ctx, ser, index),
      marker: kind === 'line' ? valAttr(childNamed(ser, 'marker'), 'symbol') !== 'none' && valAttr(plot, 'marker') !== '0' : kind === 'scatter',
    };
    if (kind === 'scatter') model.xValues = numbers(catTexts);
    if (varyColors && (kind === 'pie' || kind === 'doughnut')) {
      model.pointColors = values.map((_, i) => {
        const dPt = Array.from(ser.children).find((c) => c.localName === 'dPt' && valAttr(c, 'idx') === String(i));
        return readPaint(ctx, childNamed(childNamed(dPt, 'spPr'), 'solidFill'))?.color ?? accentColor(ctx, i);
      });
    }
    series.push(model);
  }
  if (series.length === 0) return null;
  const longest = Math.max(...series.map((s) => s.values.length));
  if (categories.length === 0) categories = Array.from({ length: longest }, (_, i) => String(i + 1));
  const grouping = valAttr(plot, 'grouping');
  const legend = childNamed(chart, 'legend');
  const dLbls = childNamed(plot, 'dLbls');
  const autoDeleted = valAttr(chart, 'autoTitleDeleted') === '1';
  let title = titleText(chart);
  if (!title && !autoDeleted && childNamed(chart, 'title') && series.length === 1) title = series[0].name;
  return {
    kind,
    horizontal: valAttr(plot, 'barDir') === 'bar',
    grouping: grouping === 'stacked' || grouping === 'percentStacked' || grouping === 'clustered' ? grouping : 'standard',
    title,
    categories,
    series,
    legend: legend ? ((valAttr(legend, 'legendPos') as ChartModel['legend']) ?? 'r') : null,
    dataLabels: valAttr(dLbls, 'showVal') === '1' || (kind === 'pie' && valAttr(dLbls, 'showPercent') === '1'),
    holeSize: kind === 'doughnut' ? (optionalNumber(valAttr(plot, 'holeSize')) ?? 50) / 100 : 0,
    gapWidth: (optionalNumber(valAttr(plot, 'gapWidth')) ?? 150) / 100,
    overlap: (optionalNumber(valAttr(plot, 'overlap')) ?? (grouping === 'stacked' || grouping === 'percentStacked' ? 100 : 0)) / 100,
  };
}
