// Driven by bench/50-sheet. Inputs are generated with the codec into $QL_BENCH_WORK/sheet.
import { spawn } from 'node:child_process';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

const root = process.env.QL_ROOT;
const build = process.env.QL_BUILD_DIR;
const work = path.join(process.env.QL_BENCH_WORK, 'sheet');
const dist = path.join(build, 'ui', 'dist');
const ROUNDS = 3;
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const XLSX = requireUi('@e965/xlsx');

const SIZES = [
  [500, 10], // the largest sheet still drawn in full
  [5_000, 20],
  [10_000, 10],
  [100_000, 20],
];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;
const mib = (x) => `${(x / 1048576).toFixed(1)} MiB`;

/** Numbers and short Chinese texts in alternate columns. */
async function makeWorkbook(rows, cols) {
  const file = path.join(work, `grid-${rows}x${cols}.xlsx`);
  const aoa = [];
  for (let r = 0; r < rows; r++) {
    const row = [];
    for (let c = 0; c < cols; c++) row.push(c % 2 === 0 ? r * cols + c + 0.25 : `文本${r}-${c}`);
    aoa.push(row);
  }
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(aoa), '数据');
  await writeFile(file, XLSX.write(workbook, { type: 'buffer', bookType: 'xlsx', compression: true }));
  return file;
}

/** What the view does before drawing: codec read (dense) and conversion to rows. */
function readMs(bytes) {
  const times = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t0 = performance.now();
    const workbook = XLSX.read(bytes, { dense: true, cellText: false });
    for (const name of workbook.SheetNames) XLSX.utils.sheet_to_json(workbook.Sheets[name], { header: 1, defval: '', blankrows: true });
    times.push(performance.now() - t0);
  }
  return median(times);
}

function servePage(port) {
  const server = spawn('node', [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.once('data', () => resolve(server)));
}

async function openInPage(browser, url, file) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(url);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  // Chosen by path: handing the bytes over the DevTools connection would add seconds for the
  // large files and measure the harness rather than the view.
  const t0 = performance.now();
  await (await chooser).setFiles(file);
  await page.waitForFunction(() => document.querySelector('[data-grid-area] input') !== null, null, { polling: 'raf', timeout: 120_000 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return { page, paintMs: performance.now() - t0 };
}

async function heap(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const get = (n) => metrics.find((m) => m.name === n)?.value ?? 0;
  return { used: get('JSHeapUsedSize'), nodes: get('Nodes') };
}

/** Scrolls the grid 400 px per frame for two seconds, then jumps to the middle: frame gaps seen. */
async function scrollGaps(page) {
  return page.evaluate(async () => {
    const area = document.querySelector('[data-grid-area]');
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    const gaps = [];
    let last = await frame();
    for (let i = 0; i < 120; i++) {
      area.scrollTop += 400;
      const now = await frame();
      gaps.push(now - last);
      last = now;
    }
    const t0 = performance.now();
    area.scrollTop = area.scrollHeight / 2;
    await frame();
    const jump = performance.now() - t0;
    gaps.sort((a, b) => a - b);
    return { max: gaps[gaps.length - 1], p95: gaps[Math.floor(gaps.length * 0.95)], jump, height: area.scrollHeight };
  });
}

await mkdir(work, { recursive: true });
const port = 20000 + Math.floor(Math.random() * 20000);
const server = await servePage(port);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  console.log('rows × cols      file      read (node)  open→grid painted (median of 3)  JS heap  DOM nodes  scroll frame gap max / p95  jump');
  for (const [rows, cols] of SIZES) {
    const file = await makeWorkbook(rows, cols);
    const bytes = await readFile(file);
    const read = readMs(bytes);
    const paints = [];
    let figures;
    for (let i = 0; i < ROUNDS; i++) {
      const { page, paintMs } = await openInPage(browser, `http://127.0.0.1:${port}/index.html`, file);
      paints.push(paintMs);
      if (i === ROUNDS - 1) figures = { ...(await heap(page)), ...(await scrollGaps(page)) };
      await page.close();
    }
    console.log(
      `${`${rows} × ${cols}`.padEnd(16)} ${mib(bytes.length).padStart(9)}  ${ms(read).padStart(9)}  ${ms(median(paints)).padStart(12)}` +
        `                     ${mib(figures.used).padStart(9)}  ${String(figures.nodes).padStart(8)}  ${ms(figures.max).padStart(8)} / ${ms(figures.p95)}  ${ms(figures.jump)}`,
    );
  }
} finally {
  await browser.close();
  server.kill();
}
