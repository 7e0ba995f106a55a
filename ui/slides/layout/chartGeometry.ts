// A chart's drawing from its cached values: plot area, axes with rounded ticks, bars, lines,
// areas, slices, markers, data labels and the legend, all in points inside the frame.
import type { ChartModel } from '../model';
import type { Rect } from './sceneGeometry';
import { measureTextWidth } from './textLayout';

export interface ChartText {
  x: number;
  y: number;
  text: string;
  size: number;
  anchor: 'start' | 'middle' | 'end';
  fill: string;
}

export interface ChartGeometry {
  rects: Array<{ x: number; y: number; w: number; h: number; fill: string }>;
  /** Filled outlines (areas, slices) as SVG path data. */
  shapes: Array<{ d: string; fill: string }>;
  polylines: Array<{ points: Array<[number, number]>; stroke: string; width: number }>;
  markers: Array<{ x: number; y: number; fill: string }>;
  lines: Array<{ x1: number; y1: number; x2: number; y2: number; stroke: string }>;
  texts: ChartText[];
  plot: Rect;
}

const AXIS = '#595959';
const GRID = '#D9D9D9';
const LABEL_SIZE = 10;
const TITLE_SIZE = 14;

/** A step of 1, 2 or 5 × 10ⁿ giving about five intervals over the range. */
export function niceStep(range: number): number {
  if (!(range > 0) || !Number.isFinite(range)) return 1;
  const raw = range / 5;
  const power = 10 ** Math.floor(Math.log10(raw));
  const unit = raw / power;
  return (unit <= 1 ? 1 : unit <= 2 ? 2 : unit <= 5 ? 5 : 10) * power;
}

/** The value axis: from min to max in steps, always including 0. */
export function valueAxis(low: number, high: number): { min: number; max: number; step: number } {
  const lo = Math.min(0, low);
  const hi = Math.max(0, high);
  const step = niceStep(hi - lo || 1);
  const min = Math.floor(lo / step) * step;
  let max = Math.ceil(hi / step) * step;
  if (max === min) max = min + step;
  return { min, max, step };
}

function formatValue(v: number): string {
  return Number.isInteger(v) ? String(v) : String(Number(v.toPrecision(6)));
}

const finite = (v: number) => (Number.isFinite(v) ? v : 0);

function legendEntries(chart: ChartModel): Array<{ name: string; color: string }> {
  if ((chart.kind === 'pie' || chart.kind === 'doughnut') && chart.series[0]) {
    const s = chart.series[0];
    return chart.categories.map((name, i) => ({ name, color: s.pointColors?.[i] ?? s.color }));
  }
  return chart.series.map((s) => ({ name: s.name, color: s.color }));
}

function emptyGeometry(plot: Rect): ChartGeometry {
  return { rects: [], shapes: [], polylines: [], markers: [], lines: [], texts: [], plot };
}

/** Places title, legend and plot area in the frame. */
function frameParts(chart: ChartModel, frame: Rect, g: ChartGeometry): Rect {
  let { x, y, w, h } = { x: frame.x + 6, y: frame.y + 6, w: frame.w - 12, h: frame.h - 12 };
  if (chart.title) {
    g.texts.push({ x: frame.x + frame.w / 2, y: y + TITLE_SIZE, text: chart.title, size: TITLE_SIZE, anchor: 'middle', fill: AXIS });
    y += TITLE_SIZE * 1.6;
    h -= TITLE_SIZE * 1.6;
  }
  if (chart.legend) {
    const entries = legendEntries(chart);
    const widths = entries.map((e) => measureTextWidth(e.name, LABEL_SIZE, false) + 14);
    if (chart.legend === 'r' || chart.legend === 'l') {
      const lw = Math.min(w / 3, Math.max(0, ...widths) + 8);
      const top = y + h / 2 - (entries.length * LABEL_SIZE * 1.5) / 2;
      const lx = chart.legend === 'r' ? x + w - lw : x;
      entries.forEach((e, i) => {
        const ey = top + i * LABEL_SIZE * 1.5;
        g.rects.push({ x: lx + 4, y: ey, w: 7, h: 7, fill: e.color });
        g.texts.push({ x: lx + 15, y: ey + 7, text: e.name, size: LABEL_SIZE, anchor: 'start', fill: AXIS });
      });
      w -= lw;
      if (chart.legend === 'l') x += lw;
    } else {
      const total = widths.reduce((a, b) => a + b, 0);
      let lx = x + w / 2 - total / 2;
      const ly = chart.legend === 't' ? y : y + h - LABEL_SIZE;
      entries.forEach((e, i) => {
        g.rects.push({ x: lx, y: ly, w: 7, h: 7, fill: e.color });
        g.texts.push({ x: lx + 10, y: ly + 7, text: e.name, size: LABEL_SIZE, anchor: 'start', fill: AXIS });
        lx += widths[i];
      });
      h -= LABEL_SIZE * 1.8;
      if (chart.legend === 't') y += LABEL_SIZE * 1.8;
    }
  }
  return { x, y, w, h };
}

function pieGeometry(chart: ChartModel, area: Rect, g: ChartGeometry): void {
  const s = chart.series[0];
  const values = s.values.map((v) => Math.max(0, finite(v)));
  const total = values.reduce((a, b) => a + b, 0) || 1;
  const r = Math.max(1, Math.min(area.w, area.h) / 2 - 4);
  const cx = area.x + area.w / 2;
  const cy = area.y + area.h / 2;
  const inner = r * chart.holeSize;
  let angle = -Math.PI / 2;
  values.forEach((v, i) => {
    const sweep = (v / total) * 2 * Math.PI;
    const end = angle + sweep;
    const large = sweep > Math.PI ? 1 : 0;
    const p = (a: number, rad: number) => `${(cx + rad * Math.cos(a)).toFixed(2)} ${(cy + rad * Math.sin(a)).toFixed(2)}`;
    const color = s.pointColors?.[i] ?? s.color;
    if (sweep >= 2 * Math.PI - 1e-9) {
      g.shapes.push({ d: `M${p(0, r)} A${r} ${r} 0 1 1 ${p(Math.PI, r)} A${r} ${r} 0 1 1 ${p(0, r)} Z`, fill: color });
    } else if (sweep > 0) {
      const outer = `M${p(angle, r)} A${r} ${r} 0 ${large} 1 ${p(end, r)}`;
      const d = inner > 0 ? `${outer} L${p(end, inner)} A${inner} ${inner} 0 ${large} 0 ${p(angle, inner)} Z` : `${outer} L${cx} ${cy} Z`;
      g.shapes.push({ d, fill: color });
    }
    if (chart.dataLabels && sweep > 0) {
      const mid = angle + sweep / 2;
      const lr = inner > 0 ? (r + inner) / 2 : r * 0.65;
      g.texts.push({ x: cx + lr * Math.cos(mid), y: cy + lr * Math.sin(mid) + LABEL_SIZE / 3, text: formatValue(v), size: LABEL_SIZE, anchor: 'middle', fill: '#FFFFFF' });
    }
    angle = end;
  });
  if (inner > 0 && values.every((v) => v === 0)) g.shapes.push({ d: '', fill: 'none' });
}

/** The chart's drawing inside the frame. */
export function chartGeometry(chart: ChartModel, frame: Rect): ChartGeometry {
  const g = emptyGeometry(frame);
  const area = frameParts(chart, frame, g);
  if (chart.kind === 'pie' || chart.kind === 'doughnut') {
    g.plot = area;
    pieGeometry(chart, area, g);
    return g;
  }
  const stacked = chart.grouping === 'stacked' || chart.grouping === 'percentStacked';
  const percent = chart.grouping === 'percentStacked';
  const nCat = chart.kind === 'scatter' ? 0 : chart.categories.length;
  let low = 0;
  let high = 0;
  if (stacked) {
    for (let i = 0; i < nCat; i++) {
      let pos = 0;
      let neg = 0;
      for (const s of chart.series) {
        const v = finite(s.values[i]);
        if (v >= 0) pos += v;
        else neg += v;
      }
      high = Math.max(high, percent ? (pos > 0 ? 1 : 0) : pos);
      low = Math.min(low, percent ? (neg < 0 ? -1 : 0) : neg);
    }
  } else {
    for (const s of chart.series) for (const v of s.values) if (Number.isFinite(v)) [low, high] = [Math.min(low, v), Math.max(high, v)];
  }
  const axis = valueAxis(low, high);
  const tickLabels: string[] = [];
  for (let v = axis.min; v <= axis.max + axis.step / 2; v += axis.step) tickLabels.push(percent ? `${Math.round(v * 100)}%` : formatValue(Number(v.toPrecision(12))));
  const labelW = Math.max(...tickLabels.map((t) => measureTextWidth(t, LABEL_SIZE, false))) + 6;
  const horizontal = chart.kind === 'bar' && chart.horizontal;
  const catLabelW = horizontal ? Math.min(area.w / 3, Math.max(0, ...chart.categories.map((c) => measureTextWidth(c, LABEL_SIZE, false))) + 6) : 0;
  const plot: Rect = horizontal
    ? { x: area.x + catLabelW, y: area.y + 4, w: Math.max(1, area.w - catLabelW - 8), h: Math.max(1, area.h - LABEL_SIZE * 1.8 - 4) }
    : { x: area.x + labelW, y: area.y + 4, w: Math.max(1, area.w - labelW - 8), h: Math.max(1, area.h - LABEL_SIZE * 1.8 - 4) };
  g.plot = plot;
  const span = axis.max - axis.min;
  // Position of a value along the value axis (y for columns, x for horizontal bars).
  const valuePos = (v: number) => (horizontal ? plot.x + ((v - axis.min) / span) * plot.w : plot.y + plot.h - ((v - axis.min) / span) * plot.h);

  tickLabels.forEach((label, k) => {
    const v = axis.min + k * axis.step;
    const p = valuePos(v);
    if (horizontal) {
      g.lines.push({ x1: p, y1: plot.y, x2: p, y2: plot.y + plot.h, stroke: GRID });
      g.texts.push({ x: p, y: plot.y + plot.h + LABEL_SIZE * 1.3, text: label, size: LABEL_SIZE, anchor: 'middle', fill: AXIS });
    } else {
      g.lines.push({ x1: plot.x, y1: p, x2: plot.x + plot.w, y2: p, stroke: GRID });
      g.texts.push({ x: plot.x - 4, y: p + LABEL_SIZE / 3, text: label, size: LABEL_SIZE, anchor: 'end', fill: AXIS });
    }
  });

  if (chart.kind === 'scatter') {
    let xl = Infinity;
    let xh = -Infinity;
    for (const s of chart.series) for (const x of s.xValues ?? []) if (Number.isFinite(x)) [xl, xh] = [Math.min(xl, x), Math.max(xh, x)];
    if (!Number.isFinite(xl)) [xl, xh] = [0, Math.max(1, ...chart.series.map((s) => s.values.length))];
    const xAxis = valueAxis(xl, xh);
    const xPos = (x: number) => plot.x + ((x - xAxis.min) / (xAxis.max - xAxis.min)) * plot.w;
    for (let x = xAxis.min; x <= xAxis.max + xAxis.step / 2; x += xAxis.step) {
      g.texts.push({ x: xPos(x), y: plot.y + plot.h + LABEL_SIZE * 1.3, text: formatValue(Number(x.toPrecision(12))), size: LABEL_SIZE, anchor: 'middle', fill: AXIS });
    }
    for (const s of chart.series) {
      s.values.forEach((v, i) => {
        const x = s.xValues?.[i] ?? i + 1;
        if (Number.isFinite(v) && Number.isFinite(x)) g.markers.push({ x: xPos(x), y: valuePos(v), fill: s.color });
      });
    }
    g.lines.push({ x1: plot.x, y1: plot.y + plot.h, x2: plot.x + plot.w, y2: plot.y + plot.h, stroke: AXIS });
    return g;
  }

  const band = (horizontal ? plot.h : plot.w) / Math.max(1, nCat);
  const bandStart = (i: number) => (horizontal ? plot.y + plot.h - (i + 1) * band : plot.x + i * band);
  chart.categories.forEach((c, i) => {
    const mid = bandStart(i) + band / 2;
    if (horizontal) g.texts.push({ x: plot.x - 4, y: mid + LABEL_SIZE / 3, text: c, size: LABEL_SIZE, anchor: 'end', fill: AXIS });
    else g.texts.push({ x: mid, y: plot.y + plot.h + LABEL_SIZE * 1.3, text: c, size: LABEL_SIZE, anchor: 'middle', fill: AXIS });
  });
  const zero = valuePos(Math.max(axis.min, Math.min(axis.max, 0)));
  if (horizontal) g.lines.push({ x1: zero, y1: plot.y, x2: zero, y2: plot.y + plot.h, stroke: AXIS });
  else g.lines.push({ x1: plot.x, y1: zero, x2: plot.x + plot.w, y2: zero, stroke: AXIS });

  if (chart.kind === 'bar') {
    const n = stacked ? 1 : chart.series.length;
    const barW = band / (n + chart.gapWidth);
    const posSum = new Array<number>(nCat).fill(0);
    const negSum = new Array<number>(nCat).fill(0);
    chart.series.forEach((s, k) => {
      for (let i = 0; i < nCat; i++) {
        const raw = s.values[i];
        if (!Number.isFinite(raw)) continue;
        let v = raw;
        if (percent) {
          const total = chart.series.reduce((a, t) => a + Math.abs(finite(t.values[i])), 0) || 1;
          v = raw / total;
        }
        let from = 0;
        if (stacked) {
          from = v >= 0 ? posSum[i] : negSum[i];
          if (v >= 0) posSum[i] += v;
          else negSum[i] += v;
        }
        const a = valuePos(from);
        const b = valuePos(from + v);
        const offset = bandStart(i) + (band - n * barW) / 2 + (stacked ? 0 : horizontal ? (n - 1 - k) * barW : k * barW);
        const rect = horizontal
          ? { x: Math.min(a, b), y: offset, w: Math.abs(b - a), h: barW, fill: s.color }
          : { x: offset, y: Math.min(a, b), w: barW, h: Math.abs(b - a), fill: s.color };
        g.rects.push(rect);
        if (chart.dataLabels) {
          const text = formatValue(raw);
          if (horizontal) g.texts.push({ x: Math.max(a, b) + 3, y: offset + barW / 2 + LABEL_SIZE / 3, text, size: LABEL_SIZE, anchor: 'start', fill: AXIS });
          else g.texts.push({ x: offset + barW / 2, y: (stacked ? (a + b) / 2 + LABEL_SIZE / 3 : Math.min(a, b) - 3), text, size: LABEL_SIZE, anchor: 'middle', fill: stacked ? '#FFFFFF' : AXIS });
        }
      }
    });
    return g;
  }

  // Lines and areas run through the middle of each category.
  const sums = new Array<number>(nCat).fill(0);
  const seriesOrder = chart.kind === 'area' && !stacked ? [...chart.series].reverse() : chart.series;
  for (const s of seriesOrder) {
    const points: Array<[number, number]> = [];
    const base: Array<[number, number]> = [];
    for (let i = 0; i < nCat; i++) {
      const v = s.values[i];
      if (!Number.isFinite(v) && chart.kind === 'line') continue;
      const from = stacked ? sums[i] : 0;
      const to = from + finite(v);
      if (stacked) sums[i] = to;
      const x = plot.x + i * band + band / 2;
      points.push([x, valuePos(to)]);
      base.push([x, valuePos(from)]);
    }
    if (chart.kind === 'area' && points.length > 0) {
      const outline = [...points, ...base.reverse()];
      g.shapes.push({ d: `M${outline.map(([x, y]) => `${x.toFixed(2)} ${y.toFixed(2)}`).join(' L')} Z`, fill: s.color });
    } else {
      g.polylines.push({ points, stroke: s.color, width: 2.25 });
      if (s.marker) for (const [x, y] of points) g.markers.push({ x, y, fill: s.color });
    }
    if (chart.dataLabels) for (let i = 0; i < points.length; i++) g.texts.push({ x: points[i][0], y: points[i][1] - 6, text: formatValue(s.values[i]), size: LABEL_SIZE, anchor: 'middle', fill: AXIS });
  }
  return g;
}
