// Driven by bench/50-sheet. Inputs are generated with the codec (and converted by LibreOffice)
// into $QL_BENCH_WORK/sheet.
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { mkdir, readFile, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { promisify } from 'node:util';
import { chooseInOpenPanel } from './open-panel.mjs';
import { makeGridWorkbook, servePage } from './50-sheet-inputs.mjs';
import { scrollGaps } from './50-sheet-scroll-gaps.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const build = process.env.QL_BUILD_DIR;
const work = path.join(process.env.QL_BENCH_WORK, 'sheet');
const profile = `file://${work}/lo-profile`;
const ROUNDS = 3;
/** Opens per target row: the machine is shared and noisy, and an open is cheap beside LibreOffice's convert. */
const TARGET_OPENS = 5;
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;
const seconds = (x) => `${(x / 1000).toFixed(2)} s`;
const mib = (x) => `${(x / 1048576).toFixed(1)} MiB`;

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];

async function soffice(...args) {
  await run('soffice', ['--headless', `-env:UserInstallation=${profile}`, ...args], { timeout: 600_000 });
}

/** The same grid as LibreOffice writes it. */
async function libreOfficeWorkbook(rows, cols) {
  const source = await makeGridWorkbook(work, rows, cols);
  const outdir = path.join(work, 'lo');
  await soffice('--convert-to', 'xlsx:Calc MS Excel 2007 XML', '--outdir', outdir, source);
  return path.join(outdir, path.basename(source));
}

/** LibreOffice reading the same file: its CSV export, median of ROUNDS. */
async function libreOfficeMs(file) {
  const times = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t0 = performance.now();
    await soffice('--convert-to', 'csv', '--outdir', path.join(work, 'csv'), file);
    times.push(performance.now() - t0);
  }
  return median(times);
}

/**
 * Choice → first grid painted, and the longest main-thread task in between (Chromium's long
 * task entries: tasks of 50 ms and more; 0 when there was none).
 */
async function openInPage(browser, url, file) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(url);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  await page.evaluate(() => {
    window.__longestTask = 0;
    window.__choiceAt = Infinity;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.startTime >= window.__choiceAt) window.__longestTask = Math.max(window.__longestTask, entry.duration);
      }
    }).observe({ type: 'longtask' });
  });
  // Tasks while the open dialog is up (the viewers' script starting) hold up no input: the dialog is modal.
  const t0 = await chooseInOpenPanel(page, file, { beforeChoice: () => page.evaluate(() => (window.__choiceAt = performance.now())) });
  await page.waitForFunction(() => document.querySelector('[data-grid-area][data-drawn]') !== null, null, { polling: 'raf', timeout: 300_000 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const paintMs = performance.now() - t0;
  // A large sheet shows its first rows first; loading lasts until the whole workbook is read (解析中… goes).
  await page.getByText('解析中…').waitFor({ state: 'hidden', timeout: 300_000 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const wholeMs = performance.now() - t0;
  const longestTask = await page.evaluate(() => window.__longestTask);
  return { page, paintMs, wholeMs, longestTask };
}

/** Median open time and the longest task seen over all rounds. */
async function openRounds(browser, url, file, keepLast = false, rounds = ROUNDS) {
  const paints = [];
  const wholes = [];
  let longest = 0;
  let kept;
  for (let i = 0; i < rounds; i++) {
    const { page, paintMs, wholeMs, longestTask } = await openInPage(browser, url, file);
    paints.push(paintMs);
    wholes.push(wholeMs);
    longest = Math.max(longest, longestTask);
    if (keepLast && i === rounds - 1) kept = page;
    else await page.close();
  }
  return { paintMs: median(paints), wholeMs: median(wholes), longest, page: kept };
}

async function heap(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const get = (n) => metrics.find((m) => m.name === n)?.value ?? 0;
  return { used: get('JSHeapUsedSize'), nodes: get('Nodes') };
}

await rm(work, { recursive: true, force: true });
await mkdir(work, { recursive: true });
const port = 20000 + Math.floor(Math.random() * 20000);
const server = await servePage(port);
const url = `http://127.0.0.1:${port}/index.html`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  // LibreOffice's first start creates its profile: not part of any figure.
  await soffice('--convert-to', 'csv', '--outdir', path.join(work, 'csv'), await makeGridWorkbook(work, 1, 1));

  console.log(`target: open → grid painted (median of ${TARGET_OPENS}) beside LibreOffice --convert-to csv of the same file (median of ${ROUNDS})`);
  console.log(`(load ${loadAverage()}; "whole": until the whole workbook is read, when a large sheet shows its first rows first)`);
  console.log('file                                  size      ours      LibreOffice  ratio   longest task while loading  whole');
  const targets = [
    ['100,000 × 20 (shared strings, numbers, booleans)', await makeGridWorkbook(work, 100_000, 20), '≤ 1.2 s, ≤ 1/10'],
    ['LibreOffice-written, 20,000 × 20', await libreOfficeWorkbook(20_000, 20), '≤ 0.6 s'],
  ];
  for (const [label, file, goal] of targets) {
    const ours = await openRounds(browser, url, file, false, TARGET_OPENS);
    const theirs = await libreOfficeMs(file);
    const size = (await readFile(file)).length;
    console.log(
      `${label.padEnd(36)} ${mib(size).padStart(9)}  ${seconds(ours.paintMs).padStart(8)}  ${seconds(theirs).padStart(11)}  ${(ours.paintMs / theirs).toFixed(2).padStart(5)}   ${ms(ours.longest).padStart(6)}   ${seconds(ours.wholeMs).padStart(8)}   (target ${goal})`,
    );
  }

  console.log('\nrows × cols      file      open → grid painted  JS heap  DOM nodes  scroll frame gap max / p95  jump');
  console.log('(targets for 100,000 × 20: heap ≤ 60 MiB, frame gap p95 ≤ 20 ms and max ≤ 50 ms, jump ≤ 50 ms)');
  for (const [rows, cols] of [
    [500, 10],
    [10_000, 10],
    [100_000, 20],
  ]) {
    const file = await makeGridWorkbook(work, rows, cols);
    const { paintMs, page } = await openRounds(browser, url, file, true);
    const figures = { ...(await heap(page)), ...(await scrollGaps(page, 120)) };
    await page.close();
    console.log(
      `${`${rows} × ${cols}`.padEnd(16)} ${mib((await readFile(file)).length).padStart(9)}  ${ms(paintMs).padStart(12)}       ` +
        `${mib(figures.used).padStart(9)}  ${String(figures.nodes).padStart(8)}  ${ms(figures.max).padStart(8)} / ${ms(figures.p95)}  ${ms(figures.jump)}`,
    );
  }
} finally {
  await browser.close();
  server.kill();
}
