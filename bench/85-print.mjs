// Driven by bench/85-print. Prints, in Chromium, for each kind of document opened in the built page
// as a user does (the open panel, then 打印): the print view's build (wall seconds, the renderer's
// CPU seconds, the longest main-thread task meanwhile, the renderer's peak memory, the pages in the
// view against the pages expected) and Chromium's PDF of the print media (seconds, CPU seconds of
// every browser process, their peak memory, pages and size). The load average is printed with
// each row. Inputs are made in $QL_BENCH_WORK/print.
import { execFile, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { makeSlidesDeck, SLIDE_COUNT } from './80-slides-deck.mjs';
import { chooseInOpenPanel } from './open-panel.mjs';
import { descendants, isRenderer } from './processes.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const work = path.join(process.env.QL_BENCH_WORK, 'print');
const dist = path.join(process.env.QL_BUILD_DIR, 'ui', 'dist');
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const XLSX = requireUi('@e965/xlsx');
const profile = `file://${work}/lo-profile`;
const TICK = 100; // USER_HZ: /proc times are in hundredths of a second on Linux
const PDF_PAGES = 350;
const WORD_SECTIONS = 100;
const SHEET_ROWS = 100_000;
const SHEET_PDF_ROWS = 2_000;

// ---- processes of the browser: memory (PSS) and CPU time, from /proc

const pssMiB = (pids) =>
  pids.reduce((sum, pid) => {
    try {
      return sum + Number(/Pss:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]) / 1024;
    } catch {
      return sum;
    }
  }, 0);
const cpuSeconds = (pids) =>
  pids.reduce((sum, pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return sum + (Number(fields[11]) + Number(fields[12])) / TICK;
    } catch {
      return sum;
    }
  }, 0);

let server;
const browserPids = () => descendants(process.pid).filter((p) => p !== server.pid);
const rendererPids = () => browserPids().filter(isRenderer);

/** Peak PSS of the renderers and of every browser process while `work` runs, and their CPU seconds. */
async function watched(work) {
  let renderer = 0;
  let all = 0;
  const sample = () => {
    const pids = browserPids();
    renderer = Math.max(renderer, pssMiB(pids.filter(isRenderer)));
    all = Math.max(all, pssMiB(pids));
  };
  const cpu0 = { renderer: cpuSeconds(rendererPids()), all: cpuSeconds(browserPids()) };
  const timer = setInterval(sample, 100);
  const t0 = performance.now();
  try {
    const value = await work();
    sample();
    return {
      value,
      seconds: (performance.now() - t0) / 1000,
      cpu: { renderer: cpuSeconds(rendererPids()) - cpu0.renderer, all: cpuSeconds(browserPids()) - cpu0.all },
      peak: { renderer, all },
    };
  } finally {
    clearInterval(timer);
  }
}

// ---- inputs

async function soffice(...args) {
  await run('soffice', ['--headless', `-env:UserInstallation=${profile}`, ...args], { timeout: 600_000 });
}
const pdfPages = async (file) => Number(/Pages:\s+(\d+)/.exec((await run('pdfinfo', [file])).stdout)[1]);

async function makePdf() {
  await run('bash', ['-c', `source "${root}/bench/pdf-pages.sh" && make_pdf "${work}" ${PDF_PAGES}`]);
  return { file: path.join(work, `pages-${PDF_PAGES}.pdf`), expected: PDF_PAGES };
}

/** About a hundred pages: per section a heading, Chinese body text and, every fourth, a table; the expected pages are LibreOffice's of the .docx. */
async function makeWord() {
  const sentence = '青岚办公在本机读取和编辑文档，不上传任何内容，这一段文字用来填充页面并检验打印的速度。';
  const parts = [];
  for (let s = 1; s <= WORD_SECTIONS; s++) {
    parts.push(`<text:h text:outline-level="1">第 ${s} 节</text:h>`);
    for (let p = 0; p < 14; p++) parts.push(`<text:p>${s}.${p + 1} ${sentence.repeat(3)}</text:p>`);
    if (s % 4 === 0) {
      const row = (cells) => `<table:table-row>${cells.map((c) => `<table:table-cell><text:p>${c}</text:p></table:table-cell>`).join('')}</table:table-row>`;
      parts.push(`<table:table><table:table-column table:number-columns-repeated="3"/>${row(['项目', '数量', '备注'])}${row(['纸张', String(s), '无'])}</table:table>`);
    }
  }
  const source = path.join(work, 'long.fodt');
  await writeFile(
    source,
    `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>${parts.join('')}</office:text></office:body></office:document>`,
  );
  await soffice('--convert-to', 'docx:MS Word 2007 XML', '--outdir', work, source);
  const file = path.join(work, 'long.docx');
  await soffice('--convert-to', 'pdf', '--outdir', path.join(work, 'lo'), file);
  return { file, expected: await pdfPages(path.join(work, 'lo', 'long.pdf')) };
}

async function makeDeck() {
  return { file: await makeSlidesDeck(work, profile), expected: SLIDE_COUNT };
}

/** Rows of numbers and short Chinese texts under a header row. */
async function makeSheet(rows) {
  const aoa = [['编号', '名称', '数量', '单价', '金额', '备注']];
  for (let r = 1; r < rows; r++) aoa.push([r, `货品${r % 97}`, r % 50, (r % 13) + 0.5, (r % 50) * ((r % 13) + 0.5), r % 7 === 0 ? '加急' : '']);
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(aoa), '清单');
  const file = path.join(work, `sheet-${rows}.xlsx`);
  await writeFile(file, XLSX.write(workbook, { type: 'buffer', bookType: 'xlsx', compression: true }));
  return { file, expected: undefined };
}

// ---- one print

const KINDS = {
  pdf: { ready: () => !!document.querySelector('[data-page="0"] canvas[data-drawn]') },
  word: { ready: () => !!document.querySelector('.ql-word-page[data-built="true"]') },
  // The thumbnail strip draws only the thumbnails in view; the counter names every slide.
  slides: { ready: (n) => [...document.querySelectorAll('span')].some((s) => s.textContent === `1 / ${n}`) },
  sheet: { ready: () => !!document.querySelector('[data-grid-area] [data-cell]') },
};

async function printOnce(browser, url, kind, input, { pdf }) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  try {
    await page.addInitScript(() => {
      window.__longTasks = [];
      new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((e) => ({ start: e.startTime, duration: e.duration })))).observe({ type: 'longtask' });
      // window.print() only marks the moment the print view is ready; the PDF is taken then.
      window.print = () => {
        window.dispatchEvent(new Event('beforeprint'));
        window.__printing = true;
      };
    });
    await page.goto(url);
    await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
    await chooseInOpenPanel(page, input.file);
    await page.waitForFunction(KINDS[kind].ready, input.expected, { timeout: 600_000, polling: 200 });
    await page.waitForTimeout(2000);
    const load = loadavg()[0];
    const settled = pssMiB(rendererPids());
    const start = await page.evaluate(() => performance.now());
    const build = await watched(async () => {
      await page.evaluate(() => window.dispatchEvent(new CustomEvent('ql-print', { detail: { toFile: false }, cancelable: true })));
      await page.waitForFunction(() => window.__printing === true, null, { timeout: 1_800_000, polling: 200 });
    });
    const view = await page.evaluate((s) => {
      const tree = document.querySelector('#ql-print-root > *');
      return {
        longest: Math.max(0, ...window.__longTasks.filter((t) => t.start >= s).map((t) => t.duration)),
        pages: tree ? [...tree.children].filter((c) => c.tagName !== 'STYLE').length : 0,
      };
    }, start);
    let out;
    if (pdf) {
      const written = await watched(() => page.pdf({ preferCSSPageSize: true, printBackground: true, timeout: 0 }));
      const file = path.join(work, `${kind}-print.pdf`);
      await writeFile(file, written.value);
      const info = (await run('pdfinfo', [file])).stdout;
      out = { ...written, pages: Number(/Pages:\s+(\d+)/.exec(info)[1]), size: /Page size:\s+([\d.]+ x [\d.]+)/.exec(info)[1], mib: written.value.length / 2 ** 20 };
    }
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    return { load, settled, build, view, out };
  } finally {
    await page.close();
  }
}

function report(name, expected, r) {
  const f = (x, d = 1) => x.toFixed(d);
  console.log(
    `${name.padEnd(26)} (load ${f(r.load)}) view ${f(r.build.seconds).padStart(6)} s, CPU ${f(r.build.cpu.renderer).padStart(5)} s, ` +
      `longest task ${f(r.view.longest, 0).padStart(4)} ms, renderer ${f(r.settled, 0)} → ${f(r.build.peak.renderer, 0)} MiB peak, ` +
      `${r.view.pages} pages${expected ? ` (expected ${expected})` : ''}`,
  );
  if (r.out)
    console.log(
      `${''.padEnd(26)} PDF ${f(r.out.seconds).padStart(6)} s, CPU ${f(r.out.cpu.all)} s (renderer ${f(r.out.cpu.renderer)} s), ` +
        `peak renderer ${f(r.out.peak.renderer, 0)} MiB, all ${f(r.out.peak.all, 0)} MiB; ${r.out.pages} pages of ${r.out.size} pt, ${f(r.out.mib)} MiB`,
    );
}

await mkdir(work, { recursive: true });
const port = 20000 + Math.floor(Math.random() * 20000);
server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve) => server.stdout.once('data', resolve));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const url = `http://127.0.0.1:${port}/index.html`;
const only = process.env.QL_PRINT_KINDS?.split(',');
try {
  const rows = [
    ['pdf', () => `PDF, ${PDF_PAGES} pages`, makePdf, true],
    ['word', (input) => `Word .docx, ${input.expected} pages`, makeWord, true],
    ['slides', () => `deck, ${SLIDE_COUNT} slides`, makeDeck, true],
    ['sheet', () => `sheet, ${SHEET_PDF_ROWS} rows × 6`, () => makeSheet(SHEET_PDF_ROWS), true],
    // The long sheet's view only: Chromium's PDF of it takes many minutes and says nothing the shorter one does not.
    ['sheet', () => `sheet, ${SHEET_ROWS} rows × 6`, () => makeSheet(SHEET_ROWS), false],
  ];
  for (const [kind, name, make, pdf] of rows) {
    if (only && !only.includes(kind)) continue;
    const input = await make();
    report(name(input), input.expected, await printOnce(browser, url, kind, input, { pdf }));
  }
} finally {
  await browser.close();
  server.kill();
}
