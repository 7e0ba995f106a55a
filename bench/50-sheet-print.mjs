// Driven by bench/50-sheet-print. The bench page is made in $QL_BENCH_WORK/sheet-print.
import { execFile } from 'node:child_process';
import { mkdir, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { mainThreadTasks } from './50-sheet-trace.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const work = path.join(process.env.QL_BENCH_WORK, 'sheet-print');
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const ORIGIN = 'http://ql-bench.invalid';
const ROWS = Number(process.env.QL_SHEET_PRINT_ROWS ?? 100_000);
const PDF_ROWS = 2_000;

async function benchBundle() {
  const folder = path.join(work, 'page');
  await mkdir(folder, { recursive: true });
  const entry = path.join(folder, 'entry.js');
  const ui = (p) => JSON.stringify(path.join(root, 'ui', p));
  await writeFile(
    entry,
    `import { mountPrintTree, printTreeReady } from ${ui('frame/print/printRoot.ts')};
import { printSheet } from ${ui('sheet/print/printSheetView.ts')};
import { workbookAccesses } from ${ui('sheet/view/sheetAccess.ts')};
import { plainLook } from ${ui('sheet/reading/sheetLook.ts')};
// A step runs from its timer's callback to the next setTimeout it asks for.
const realSetTimeout = window.setTimeout.bind(window);
let stepStart = null;
let longest = 0;
window.setTimeout = (fn, ms, ...rest) => {
  if (stepStart !== null) longest = Math.max(longest, performance.now() - stepStart);
  stepStart = null;
  return realSetTimeout(() => { stepStart = performance.now(); fn(...rest); }, ms);
};
// Shown texts of a sheet of values through the view's own print path, its frozen header row repeated.
window.qlPrintSheet = async (rows) => {
  const cols = 8;
  const values = Array.from({ length: rows }, (_, r) => Array.from({ length: cols }, (_, c) => (r === 0 ? '列' + c : c === 0 ? '第' + r + '行' : (r * 37 + c * 11) % 100000)));
  const look = plainLook();
  look.layout.defaultWidth = 90;
  look.layout.frozen = { r: 1, c: 0 };
  const [access] = workbookAccesses([{ name: 'S', rows: values, look }], { date1904: false, looks: [{}] }, [new Map()]);
  await new Promise((r) => realSetTimeout(r, 50));
  performance.mark('ql-print-start');
  longest = 0;
  const t0 = performance.now();
  stepStart = t0;
  const tree = await printSheet(access, new Uint8Array(0), 0, undefined, () => {}, new AbortController().signal);
  const ms = performance.now() - t0;
  if (stepStart !== null) longest = Math.max(longest, performance.now() - stepStart);
  stepStart = null;
  // What the frame does with the finished view, in one task: mount it and look for its images.
  const t1 = performance.now();
  mountPrintTree(tree);
  const ready = printTreeReady(tree);
  const mount = performance.now() - t1;
  await ready;
  performance.mark('ql-print-end');
  return { ms, longest, mount, heap: performance.memory?.usedJSHeapSize ?? 0, pages: tree.children.length - 1, elements: tree.getElementsByTagName('*').length };
};
`,
  );
  const { build } = await import(pathToFileURL(requireUi.resolve('vite')).href);
  const result = await build({ configFile: false, logLevel: 'silent', root: folder, define: { 'process.env.NODE_ENV': '"production"' }, build: { write: false, lib: { entry, name: 'QlBench', formats: ['iife'] } } });
  return result[0].output[0].code;
}

async function benchPage(browser, script) {
  const page = await browser.newPage();
  await page.route(`${ORIGIN}/**`, (route) =>
    route.fulfill(new URL(route.request().url()).pathname === '/bench.js'
      ? { body: script, contentType: 'text/javascript' }
      : { body: '<!doctype html><meta charset="utf-8"><body><div id="root">frame</div><script src="bench.js"></script>', contentType: 'text/html' }));
  await page.goto(`${ORIGIN}/index.html`);
  return page;
}

await rm(work, { recursive: true, force: true });
await mkdir(work, { recursive: true });
const script = await benchBundle();
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--enable-precise-memory-info'],
});
try {
  const load = (await readLoad()).toFixed(1);
  {
    const page = await benchPage(browser, script);
    const { tasks, result: r } = await mainThreadTasks(page, () => page.evaluate((rows) => window.qlPrintSheet(rows), ROWS), ['ql-print-start', 'ql-print-end']);
    const longestTask = tasks.reduce((a, t) => (t.wall > a.wall ? t : a), { wall: 0, cpu: 0 });
    const longestCpu = tasks.reduce((a, t) => Math.max(a, t.cpu), 0);
    console.log(`sheet, ${ROWS} rows × 8 (load ${load}): build ${(r.ms / 1000).toFixed(2)} s, longest step ${r.longest.toFixed(0)} ms, mount + image scan ${r.mount.toFixed(0)} ms, ` +
      `heap ${(r.heap / 2 ** 20).toFixed(0)} MiB, ${r.pages} pages, ${r.elements} elements`);
    console.log(`  main-thread tasks: ${tasks.length}, longest ${longestTask.wall.toFixed(0)} ms (CPU ${longestTask.cpu.toFixed(0)} ms), most CPU in one task ${longestCpu.toFixed(0)} ms, over 100 ms CPU: ${tasks.filter((t) => t.cpu > 100).length}`);
    await page.close();
  }
  {
    const page = await benchPage(browser, script);
    const r = await page.evaluate((rows) => window.qlPrintSheet(rows), PDF_ROWS);
    const t0 = performance.now();
    const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
    const seconds = (performance.now() - t0) / 1000;
    const file = path.join(work, 'sheet.pdf');
    await writeFile(file, pdf);
    const info = (await run('pdfinfo', [file])).stdout;
    console.log(`sheet, ${PDF_ROWS} rows × 8: ${r.pages} pages built; PDF ${/Pages:\s+(\d+)/.exec(info)[1]} pages of ${/Page size:\s+(.*)/.exec(info)[1].trim()} in ${seconds.toFixed(2)} s (${file})`);
    await page.close();
  }
} finally {
  await browser.close();
}

async function readLoad() {
  const { readFile } = await import('node:fs/promises');
  return Number((await readFile('/proc/loadavg', 'utf8')).split(' ')[0]);
}
