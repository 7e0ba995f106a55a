// Where the time of opening a large workbook goes: every main-thread task between the choice
// and the first painted grid (wall and CPU), the longest ones, and with QL_TRACE_NAMES=1 the
// script functions sampled on the main thread. Driven by bench/50-sheet-load.
import { mkdir } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { chooseInOpenPanel } from './open-panel.mjs';
import { browserOnPage, makeGridWorkbook } from './50-sheet-inputs.mjs';
import { samplesByFunction } from './50-sheet-trace.mjs';

const work = path.join(process.env.QL_BENCH_WORK, 'sheet-load');
const ROWS = Number(process.env.QL_ROWS ?? 100_000);
const COLS = 20;

await mkdir(work, { recursive: true });
const file = process.env.QL_FILE ?? (await makeGridWorkbook(work, ROWS, COLS));
const { browser, url, close } = await browserOnPage();
try {
  for (let round = 0; round < Number(process.env.QL_ROUNDS ?? 2); round++) {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    await page.goto(`${url}index.html`);
    await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
    const cdp = await page.context().newCDPSession(page);
    const events = [];
    cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
    const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    let t0 = 0;
    const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
    t0 = await chooseInOpenPanel(page, file, {
      beforeChoice: async () => {
        await cdp.send('Tracing.start', { categories: 'toplevel,blink.user_timing,devtools.timeline,v8,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
        if (process.env.QL_TRACE_NAMES) {
          await cdp.send('Profiler.enable');
          await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
          await cdp.send('Profiler.start');
        }
      },
    });
    await page.waitForFunction(() => document.querySelector('[data-grid-area] [data-cell]') !== null, null, { polling: 'raf', timeout: 300_000 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const paintMs = performance.now() - t0;
    // A large sheet shows its first rows first: the whole workbook is read once 解析中… goes.
    await page.getByText('解析中…').waitFor({ state: 'hidden', timeout: 300_000 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const wholeMs = performance.now() - t0;
    const profile = process.env.QL_TRACE_NAMES ? (await cdp.send('Profiler.stop')).profile : undefined;
    await cdp.send('Tracing.end');
    await traced;
    const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
    const onMain = events.filter((e) => e.ph === 'X' && main && e.pid === main.pid && e.tid === main.tid);
    // Each task is traced under one name or another, depending on the browser's version; nested, they are one task.
    const named = onMain.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask').sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const tasks = [];
    for (const e of named) if (!tasks.length || e.ts >= tasks.at(-1).ts + tasks.at(-1).dur) tasks.push(e);
    const first = tasks.reduce((m, e) => Math.min(m, e.ts), Infinity);
    const cpu = (e) => (e.tdur ?? e.dur ?? 0) / 1000;
    const total = tasks.reduce((s, e) => s + cpu(e), 0);
    const long = [...tasks].sort((a, b) => b.dur - a.dur).slice(0, 8);
    console.log(`${path.basename(file)} (load ${load}): choice → grid painted ${paintMs.toFixed(0)} ms, whole workbook read ${wholeMs.toFixed(0)} ms; main-thread CPU ${total.toFixed(0)} ms in ${tasks.length} tasks, ${tasks.filter((e) => cpu(e) > 50).length} over 50 ms CPU`);
    console.log('  longest tasks (at ms from the first traced task: wall / CPU): ' + long.map((e) => `@${((e.ts - first) / 1000).toFixed(0)} ${(e.dur / 1000).toFixed(0)}/${cpu(e).toFixed(0)}`).join(', '));
    // The costliest tasks in CPU, with the trace events inside them that took 5 ms or more.
    for (const task of [...tasks].sort((a, b) => cpu(b) - cpu(a)).slice(0, 4)) {
      const inside = onMain.filter((e) => !named.includes(e) && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur && e.dur >= 5000 && !/RunTask/.test(e.name));
      const sums = new Map();
      for (const e of inside) sums.set(e.name, (sums.get(e.name) ?? 0) + cpu(e));
      console.log(`  CPU ${cpu(task).toFixed(0)} ms @${((task.ts - first) / 1000).toFixed(0)}: ` + [...sums].sort((a, b) => b[1] - a[1]).slice(0, 6).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', '));
    }
    if (profile) {
      const ms = (n) => ((n * (profile.endTime - profile.startTime)) / profile.samples.length / 1000).toFixed(0);
      console.log(samplesByFunction(profile).slice(0, 30).map(([k, n]) => `  ${ms(n).padStart(5)} ms ${k}`).join('\n'));
    }
    await page.close();
  }
} finally {
  await close();
}
