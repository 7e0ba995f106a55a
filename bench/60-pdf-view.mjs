// Drives the built page in Chromium for bench/60-pdf: opens one PDF, waits for the first and the
// last page, scrolls through, draws one stroke on the last page and saves. Prints, on one line:
// seconds to the first page, to all pages, to save; the peak PSS in MiB of the page (its renderer
// process, which holds the page's canvases and the PDF engine's worker) while loading, while
// scrolling and annotating, and while saving; and the peak PSS of the whole browser.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { chooseInOpenPanel } from './open-panel.mjs';

const root = process.env.QL_ROOT;
const dist = path.join(process.env.QL_BUILD_DIR, 'ui', 'dist');
const file = process.argv[2];
const { chromium } = createRequire(path.join(root, 'ui', 'package.json'))('playwright-core');

function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {}
  }
  const out = [];
  const walk = (p) => (children.get(p) ?? []).forEach((c) => (out.push(c), walk(c)));
  walk(pid);
  return out;
}

const isRenderer = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
  } catch {
    return false;
  }
};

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
const server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: 'ignore' });
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const browserPids = () => descendants(process.pid).filter((p) => p !== server.pid);
const sample = () => {
  const pids = browserPids();
  return { browser: pssKiB(pids), page: pssKiB(pids.filter(isRenderer)) };
};
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  for (let i = 0; ; i++) {
    try {
      await page.goto(`http://127.0.0.1:${port}/index.html`);
      break;
    } catch (e) {
      if (i > 50) throw e;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  const peaks = { browser: 0, load: 0, scroll: 0, save: 0 };
  let phase = 'load';
  const measure = () => {
    const now = sample();
    peaks.browser = Math.max(peaks.browser, now.browser);
    peaks[phase] = Math.max(peaks[phase], now.page);
  };
  const sampler = setInterval(measure, 250);

  const t0 = await chooseInOpenPanel(page, file);
  await page.locator('[data-page-layer="0"]').waitFor({ state: 'attached', timeout: 600_000 });
  const first = (performance.now() - t0) / 1000;
  await page.getByText('正在解析 PDF…').waitFor({ state: 'hidden', timeout: 1_800_000 });
  const all = (performance.now() - t0) / 1000;
  measure();
  phase = 'scroll';

  // Scroll the whole column a view at a time, as a reader would, giving pages time to come back.
  const pages = await page.locator('[data-page-layer]').count();
  const last = page.locator(`[data-page-layer="${pages - 1}"]`);
  await page.locator('[data-page-layer="0"]').evaluate(async (layer) => {
    const area = layer.parentElement.parentElement.parentElement;
    for (let y = 0; y <= area.scrollHeight; y += area.clientHeight) {
      area.scrollTop = y;
      await new Promise((r) => setTimeout(r, 40));
    }
  });
  await last.scrollIntoViewIfNeeded();
  await page.getByTitle('自由绘制', { exact: true }).click();
  const box = await last.boundingBox();
  await page.mouse.move(box.x + 20, box.y + 20);
  await page.mouse.down();
  await page.mouse.move(box.x + 200, box.y + 60, { steps: 10 });
  await page.mouse.up();

  measure();
  phase = 'save';
  const downloading = page.waitForEvent('download', { timeout: 1_800_000 });
  const t1 = performance.now();
  await page.getByRole('button', { name: '保存批注 PDF' }).click();
  await (await downloading).path();
  const save = (performance.now() - t1) / 1000;
  measure();
  clearInterval(sampler);
  const mib = (k) => Math.round(k / 1024);
  console.log(first.toFixed(3), all.toFixed(3), save.toFixed(3), mib(peaks.load), mib(peaks.scroll), mib(peaks.save), mib(peaks.browser));
} finally {
  await browser.close();
  server.kill();
}
