// Driven by bench/50-sheet-scroll. The workbook is generated with the codec into $QL_BENCH_WORK/sheet-scroll.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { chooseInOpenPanel } from './open-panel.mjs';
import { browserOnPage, makeGridWorkbook } from './50-sheet-inputs.mjs';
import { samplesByFunction } from './50-sheet-trace.mjs';
import { scrollGaps } from './50-sheet-scroll-gaps.mjs';

const work = path.join(process.env.QL_BENCH_WORK, 'sheet-scroll');
const ROWS = 100_000;
const COLS = 20;
const FRAMES = 120;

const KINDS = {
  script: ['FunctionCall', 'EvaluateScript', 'TimerFire', 'FireAnimationFrame', 'EventDispatch', 'RunMicrotasks', 'V8.Execute'],
  style: ['UpdateLayoutTree', 'RecalculateStyles'],
  layout: ['Layout'],
  paint: ['PrePaint', 'Paint', 'Layerize', 'UpdateLayer', 'CompositeLayers', 'Commit'],
  gc: ['MinorGC', 'MajorGC', 'V8.GC_SCAVENGER', 'BlinkGC.AtomicPhase'],
};

await mkdir(work, { recursive: true });
const file = await makeGridWorkbook(work, ROWS, COLS);
const { browser, url, close } = await browserOnPage();
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(`${url}index.html`);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  await chooseInOpenPanel(page, file);
  await page.waitForFunction(() => document.querySelector('[data-grid-area][data-drawn]') !== null, null, { polling: 'raf', timeout: 300_000 });
  await page.waitForTimeout(1000);
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'toplevel,devtools.timeline,disabled-by-default-devtools.timeline,v8', transferMode: 'ReportEvents' });
  // QL_TRACE_NAMES=1: also where the time goes (script functions sampled, paints by element, trace events by name).
  if (process.env.QL_TRACE_NAMES) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  const load = (await import('node:fs')).readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  const figures = await scrollGaps(page, FRAMES);
  const profile = process.env.QL_TRACE_NAMES ? (await cdp.send('Profiler.stop')).profile : undefined;
  await cdp.send('Tracing.end');
  await traced;
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const onMain = events.filter((e) => e.ph === 'X' && main && e.pid === main.pid && e.tid === main.tid);
  const tasks = onMain.filter((e) => e.name === 'RunTask');
  const cpu = (e) => (e.tdur ?? e.dur ?? 0) / 1000;
  const total = tasks.reduce((s, e) => s + cpu(e), 0);
  const longest = tasks.reduce((a, e) => (e.dur > a.dur ? e : a), { dur: 0 });
  // Time inside each kind, counting only outermost events of that kind (they nest).
  const byKind = {};
  for (const [kind, names] of Object.entries(KINDS)) {
    const mine = onMain.filter((e) => names.includes(e.name)).sort((a, b) => a.ts - b.ts);
    let end = -Infinity;
    let sum = 0;
    for (const e of mine) {
      if (e.ts >= end) {
        sum += cpu(e);
        end = e.ts + (e.dur ?? 0);
      }
    }
    byKind[kind] = sum;
  }
  const perFrame = (x) => (x / (FRAMES + 1)).toFixed(1);
  console.log(`100,000 × 20, 400 px a frame (load ${load}): frame gap median ${figures.median.toFixed(0)} ms, p95 ${figures.p95.toFixed(0)} ms, max ${figures.max.toFixed(0)} ms; jump to the middle ${figures.jump.toFixed(0)} ms`);
  console.log(`  main-thread CPU per frame ${perFrame(total)} ms: ` + Object.entries(byKind).map(([k, v]) => `${k} ${perFrame(v)}`).join(', ') +
    `; longest task ${(longest.dur / 1000).toFixed(0)} ms (CPU ${cpu(longest).toFixed(0)} ms)`);
  if (process.env.QL_TRACE_NAMES) {
    const sums = new Map();
    for (const e of onMain) sums.set(e.name, (sums.get(e.name) ?? 0) + cpu(e));
    const all = profile.samples.length;
    console.log(samplesByFunction(profile).slice(0, 25).map(([k, n]) => `${((100 * n) / all).toFixed(1)}% ${k}`).join('\n'));
    const paints = onMain.filter((e) => e.name === 'Paint');
    const byNode = new Map();
    for (const e of paints) {
      const k = `${e.args?.data?.nodeName} ${e.args?.data?.clip?.slice(2, 3)}x${e.args?.data?.clip?.slice(5, 6)}`;
      const [n, t] = byNode.get(k) ?? [0, 0];
      byNode.set(k, [n + 1, t + cpu(e)]);
    }
    console.log([...byNode].sort((a, b) => b[1][1] - a[1][1]).slice(0, 12).map(([k, [n, t]]) => `${k}: ${n} paints, ${t.toFixed(0)} ms`).join('\n'));
    console.log([...sums].sort((a, b) => b[1] - a[1]).slice(0, 25).map(([n, v]) => `${n} ${perFrame(v)}`).join('\n'));
  }
  await page.close();
} finally {
  await close();
}
