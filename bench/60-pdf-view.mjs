// Drives the built page in Chromium for bench/60-pdf, one PDF per session. Prints "<name> <value>"
// lines: first_ms (choice in the open panel → first page drawn), zoom_ms (Ctrl+= → every page in
// view drawn again at the new size), find_first_ms and find_all_ms (the view's find provider, as
// the frame's find bar drives it, for FIND_WORD), find_longest_task_ms (the page's longest
// main-thread task while finding), pss_200_mib (peak PSS of the page's renderer process while
// the file is scrolled end to end at 200 %) and browser_pss_mib.
// usage: node 60-pdf-view.mjs FILE.pdf [FIND_WORD]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { chooseInOpenPanel } from './open-panel.mjs';
import { descendants, isRenderer } from './processes.mjs';

const root = process.env.QL_ROOT;
const dist = path.join(process.env.QL_BUILD_DIR, 'ui', 'dist');
const [file, word] = process.argv.slice(2);
const { chromium } = createRequire(path.join(root, 'ui', 'package.json'))('playwright-core');

function pssKiB(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      total += Number(/Pss:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
    } catch {}
  }
  return total;
}

const port = 20000 + Math.floor(Math.random() * 20000);
const server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve) => server.stdout.once('data', resolve));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const pids = () => descendants(process.pid).filter((p) => p !== server.pid);
const print = (name, value) => console.log(`${name} ${typeof value === 'number' ? value.toFixed(0) : value}`);

/**
 * Resolves once every page in view shows a raster as sharp as the display (one raster pixel per
 * device pixel) over all of its part in view (a page larger than the screen is drawn in part).
 */
const allInViewDrawn = () => {
  const area = document.querySelector('[data-page]')?.parentElement?.parentElement;
  if (!area) return false;
  const view = area.getBoundingClientRect();
  const dpr = window.devicePixelRatio;
  const pages = [...area.querySelectorAll('[data-page]')].filter((p) => {
    const r = p.getBoundingClientRect();
    return r.bottom > view.top && r.top < view.bottom;
  });
  return pages.length > 0 && pages.every((p) => {
    const r = p.getBoundingClientRect();
    const c = p.querySelector('canvas');
    if (!c?.dataset.drawn) return false;
    const b = c.getBoundingClientRect();
    const sharp = Math.abs(Number(c.dataset.drawn.split('x')[0]) - b.width * dpr) <= 1.5;
    const covers = b.top <= Math.max(r.top, view.top) + 1 && b.bottom >= Math.min(r.bottom, view.bottom) - 1;
    return sharp && covers;
  });
};

try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.addInitScript(() => {
    window.__longTasks = [];
    new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((e) => ({ start: e.startTime, duration: e.duration })))).observe({ type: 'longtask' });
  });
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();

  const t0 = await chooseInOpenPanel(page, file);
  await page.locator('[data-page="0"] canvas[data-drawn]').waitFor({ timeout: 120_000 });
  print('first_ms', performance.now() - t0);

  await page.waitForFunction(allInViewDrawn, null, { timeout: 120_000, polling: 'raf' });
  const z0 = performance.now();
  await page.keyboard.press('Control+Equal');
  await page.waitForFunction(allInViewDrawn, null, { timeout: 120_000, polling: 'raf' });
  print('zoom_ms', performance.now() - z0);

  if (word) {
    const found = await page.locator('[data-pdf-view]').evaluate(async (el, query) => {
      const start = performance.now();
      const result = await new Promise((resolve) => {
        let first;
        el.qlFind.search(query, (hits, done) => {
          if (hits > 0 && first === undefined) first = performance.now() - start;
          if (done) resolve({ first, all: performance.now() - start, hits });
        });
      });
      const longest = Math.max(0, ...window.__longTasks.filter((t) => t.start >= start).map((t) => t.duration));
      return { ...result, longest };
    }, word);
    print('find_first_ms', found.first ?? -1);
    print('find_all_ms', found.all);
    print('find_hits', found.hits);
    print('find_longest_task_ms', found.longest);
  }

  await page.getByLabel('缩放').selectOption('2');
  let peak = 0;
  let browserPeak = 0;
  const sample = () => {
    const all = pids();
    peak = Math.max(peak, pssKiB(all.filter(isRenderer)));
    browserPeak = Math.max(browserPeak, pssKiB(all));
  };
  for (;;) {
    const atEnd = await page.evaluate(() => {
      const area = document.querySelector('[data-page]').parentElement.parentElement;
      area.scrollTop += area.clientHeight;
      return area.scrollTop + area.clientHeight >= area.scrollHeight - 2;
    });
    await page.waitForTimeout(40);
    sample();
    if (atEnd) break;
  }
  await page.waitForFunction(allInViewDrawn, null, { timeout: 120_000, polling: 'raf' });
  sample();
  print('pss_200_mib', peak / 1024);
  print('browser_pss_mib', browserPeak / 1024);

  if (process.env.QL_BENCH_PRINT) {
    // Printing: Ctrl+P until the print tree is in place (window.print() then only marks the moment),
    // the longest main-thread task meanwhile, and the renderer's peak PSS with the tree in place.
    await page.evaluate(() => {
      window.print = () => {
        window.dispatchEvent(new Event('beforeprint'));
        window.__printing = true;
      };
    });
    let peak = 0;
    const sampler = setInterval(() => (peak = Math.max(peak, pssKiB(pids().filter(isRenderer)))), 100);
    const p0 = performance.now();
    const start = await page.evaluate(() => performance.now());
    await page.keyboard.press('Control+P');
    await page.waitForFunction(() => window.__printing === true, null, { timeout: 600_000, polling: 200 });
    print('print_ms', performance.now() - p0);
    print('print_longest_task_ms', await page.evaluate((s) => Math.max(0, ...window.__longTasks.filter((t) => t.start >= s).map((t) => t.duration)), start));
    print('print_ready_pss_mib', peak / 1024);
    const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true, timeout: 0 });
    clearInterval(sampler);
    print('print_pss_mib', peak / 1024);
    print('print_pdf_pages', (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length);
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  }
} finally {
  await browser.close();
  server.kill();
}
