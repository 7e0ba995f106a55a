import { describe, expect, it } from 'vitest';
import type { ChartModel } from '../model';
import { chartGeometry, niceStep, valueAxis } from './chartGeometry';

const chart = (fields: Partial<ChartModel>): ChartModel => ({
  kind: 'bar', horizontal: false, grouping: 'clustered', title: '', categories: ['Q1', 'Q2'],
  series: [
    { name: 'A', values: [10, 20], color: '#111111', marker: false },
    { name: 'B', values: [5, 15], color: '#222222', marker: false },
  ],
  legend: null, dataLabels: false, holeSize: 0, gapWidth: 1, overlap: 0, ...fields,
});
const frame = { x: 0, y: 0, w: 400, h: 300 };

describe('value axis', () => {
  it.each([
    [10, 2],
    [23, 5],
    [0.7, 0.2],
    [400, 100],
    [0, 1],
  ])('a range of %f steps by %f', (range, step) => {
    expect(niceStep(range)).toBeCloseTo(step, 12);
  });

  it.each([
    [0, 22, { min: 0, max: 25, step: 5 }],
    [-7, 13, { min: -10, max: 15, step: 5 }],
    [3, 4, { min: 0, max: 4, step: 1 }],
  ])('values from %f to %f give the axis %o', (low, high, axis) => {
    expect(valueAxis(low, high)).toEqual(axis);
  });
});

describe('chart geometry from cached values', () => {
  it('puts clustered columns side by side in each category, heights in proportion to values', () => {
    const g = chartGeometry(chart({}), frame);
    expect(g.rects).toHaveLength(4);
    const [a1, a2, b1, b2] = g.rects;
    expect([a1.fill, b1.fill]).toEqual(['#111111', '#222222']);
    // Series A in Q1 sits left of series B in Q1; both start on the zero line.
    expect(b1.x).toBeCloseTo(a1.x + a1.w, 6);
    expect(a1.y + a1.h).toBeCloseTo(b1.y + b1.h, 6);
    expect(a2.h / a1.h).toBeCloseTo(2, 6);
    expect(b2.h / a1.h).toBeCloseTo(1.5, 6);
    // Axis 0–20 in steps of 5: five tick labels, the highest value reaches the top of the plot.
    expect(g.texts.filter((t) => t.anchor === 'end').map((t) => t.text)).toEqual(['0', '5', '10', '15', '20']);
    expect(a2.y).toBeCloseTo(g.plot.y, 6);
  });

  it('stacks series on one column per category', () => {
    const g = chartGeometry(chart({ grouping: 'stacked' }), frame);
    const [a1, , b1] = g.rects;
    expect(b1.x).toBeCloseTo(a1.x, 6);
    expect(b1.y + b1.h).toBeCloseTo(a1.y, 6);
  });

  it('lays bars horizontally with the first category at the bottom', () => {
    const g = chartGeometry(chart({ horizontal: true }), frame);
    const [a1, a2] = g.rects;
    expect(a2.w / a1.w).toBeCloseTo(2, 6);
    expect(a1.y).toBeGreaterThan(a2.y);
  });

  it('draws a line through the category centres with markers', () => {
    const g = chartGeometry(chart({ kind: 'line', series: [{ name: 'A', values: [10, NaN, 30], color: '#333333', marker: true }], categories: ['a', 'b', 'c'] }), frame);
    expect(g.polylines).toHaveLength(1);
    const points = g.polylines[0].points;
    // The missing value leaves a gap in the points, not a zero.
    expect(points).toHaveLength(2);
    expect(g.markers).toHaveLength(2);
    expect(points[1][1]).toBeLessThan(points[0][1]);
  });

  it('cuts a pie into slices in proportion, from twelve o\'clock, and a doughnut with its hole', () => {
    const pie = chart({ kind: 'pie', series: [{ name: 'A', values: [1, 3], color: '#000000', pointColors: ['#AA0000', '#00AA00'], marker: false }] });
    const g = chartGeometry(pie, frame);
    expect(g.shapes.map((s) => s.fill)).toEqual(['#AA0000', '#00AA00']);
    // The first slice is a quarter: it starts at the top and ends at three o'clock.
    const cx = 200;
    const cy = 150;
    const r = 140;
    expect(g.shapes[0].d.startsWith(`M${cx.toFixed(2)} ${(cy - r).toFixed(2)} A${r} ${r} 0 0 1 ${(cx + r).toFixed(2)} ${cy.toFixed(2)}`)).toBe(true);
    expect(g.shapes[1].d).toContain(' 0 1 1 ');
    const doughnut = chartGeometry({ ...pie, kind: 'doughnut', holeSize: 0.5 }, frame);
    expect(doughnut.shapes[0].d).toContain(`A${r / 2} ${r / 2} 0 0 0`);
  });

  it('places the title above and the legend at the right with one entry per series', () => {
    const g = chartGeometry(chart({ title: '销售', legend: 'r' }), frame);
    expect(g.texts[0]).toMatchObject({ text: '销售', anchor: 'middle' });
    expect(g.texts.filter((t) => t.text === 'A' || t.text === 'B')).toHaveLength(2);
    expect(g.plot.x + g.plot.w).toBeLessThan(frame.w - 20);
  });
});
