// Drives the built page in Chromium for bench/60-pdf: seconds from the choice in the open panel to
// the first page on screen, for the first PDF of a session and for a later one, each file size
// both ways round; pdftoppm's first page at the same 115.2 dpi is timed in the same rounds. Then,
// in one more session, the main thread's long tasks (Chromium's long-task entries) while the long
// PDF draws all its pages and the reader scrolls and draws a stroke meanwhile.
// usage: node 60-pdf-first-page.mjs SHORT.pdf LONG.pdf ROUNDS
// Prints one line per figure: "<name> <value>" (seconds, or milliseconds for the long tasks).
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { chooseInOpenPanel } from './open-panel.mjs';

const root = process.env.QL_ROOT;
const dist = path.join(process.env.QL_BUILD_DIR, 'ui', 'dist');
const [shortPdf, longPdf] = process.argv.slice(2, 4);
const rounds = Number(process.argv[4] ?? 5);
const { chromium } = createRequire(path.join(root, 'ui', 'package.json'))('playwright-core');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function servePage(port) {
  const server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.once('data', () => resolve(server)));
}

async function startSession(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(() => {
    window.__longTasks = [];
    new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((e) => e.duration))).observe({ type: 'longtask' });
  });
  await page.goto(url);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  return page;
}

/** Seconds from the choice to the first page of `file` on screen (in place of any page shown before). */
async function firstPage(page, file) {
  await page.evaluate(() => (window.__shownBefore = document.querySelector('[data-page-layer="0"]')));
  const t0 = await chooseInOpenPanel(page, file);
  await page.waitForFunction(() => {
    const shown = document.querySelector('[data-page-layer="0"]');
    return shown !== null && shown !== window.__shownBefore;
  }, null, { polling: 'raf', timeout: 600_000 });
  return (performance.now() - t0) / 1000;
}

function pdftoppmFirst(file) {
  const t0 = performance.now();
  spawnSync('pdftoppm', ['-r', '115.2', '-f', '1', '-l', '1', file], { stdio: 'ignore' });
  return (performance.now() - t0) / 1000;
}

const server = await servePage(20000 + Math.floor(Math.random() * 20000));
const url = `http://127.0.0.1:${server.spawnargs.at(-1)}/index.html`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const figures = { first_short: [], later_short: [], first_long: [], later_long: [], ppm_short: [], ppm_long: [] };
  for (let round = 0; round < rounds; round++) {
    // Both orders, so that each size is measured as the first and as a later PDF.
    for (const [first, later] of [['short', 'long'], ['long', 'short']]) {
      const files = { short: shortPdf, long: longPdf };
      const page = await startSession(browser, url);
      figures[`first_${first}`].push(await firstPage(page, files[first]));
      figures[`later_${later}`].push(await firstPage(page, files[later]));
      await page.context().close();
      figures.ppm_short.push(pdftoppmFirst(shortPdf));
      figures.ppm_long.push(pdftoppmFirst(longPdf));
    }
  }
  for (const [name, values] of Object.entries(figures)) console.log(name, median(values).toFixed(3));

  // Long tasks while every page of the long file draws; meanwhile the reader scrolls a view at a
  // time and draws one freehand stroke on the first page.
  const page = await startSession(browser, url);
  await page.evaluate(() => (window.__longTasks = []));
  await firstPage(page, longPdf);
  const loading = page.getByText('正在解析 PDF…');
  await page.getByTitle('自由绘制', { exact: true }).click();
  const box = await page.locator('[data-page-layer="0"]').boundingBox();
  await page.mouse.move(box.x + 40, box.y + 40);
  await page.mouse.down();
  await page.mouse.move(box.x + 240, box.y + 90, { steps: 10 });
  await page.mouse.up();
  while (await loading.isVisible()) {
    await page.locator('[data-page-layer="0"]').evaluate((layer) => {
      const area = layer.closest('[style*="overflow-y"]');
      area.scrollTop = (area.scrollTop + area.clientHeight) % Math.max(1, area.scrollHeight - area.clientHeight);
    });
    await page.waitForTimeout(250);
  }
  const tasks = await page.evaluate(() => window.__longTasks);
  console.log('longest_task_ms', Math.round(Math.max(0, ...tasks)));
  console.log('tasks_over_100ms', tasks.filter((d) => d > 100).length);
  console.log('tasks_over_50ms', tasks.length);
} finally {
  await browser.close();
  server.kill();
}
