// Driven by bench/85-print. Inputs and the bench page are made in $QL_BENCH_WORK/print.
import { execFile } from 'node:child_process';
import { mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { makeSlidesDeck, SLIDE_COUNT } from './80-slides-deck.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const work = path.join(process.env.QL_BENCH_WORK, 'print');
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const ORIGIN = 'http://ql-bench.invalid';
const SHEET_ROWS = 100_000;
const SHEET_PDF_ROWS = 2_000;

async function benchBundle() {
  const folder = path.join(work, 'page');
  await mkdir(folder, { recursive: true });
  const entry = path.join(folder, 'entry.js');
  const ui = (p) => JSON.stringify(path.join(root, 'ui', p));
  await writeFile(
    entry,
    `import JSZip from 'jszip';
import { mountPrintTree } from ${ui('frame/print/printRoot.ts')};
import { buildSlidePrint } from ${ui('slides/print/slidePrint.tsx')};
import { printSheet } from ${ui('sheet/print/printSheetView.ts')};
import { workbookAccesses } from ${ui('sheet/view/sheetAccess.ts')};
import { plainLook } from ${ui('sheet/reading/sheetLook.ts')};
import { readPresentation } from ${ui('slides/reading/readPresentation.ts')};
// The print views yield with setTimeout between steps: a step runs from its timer's callback to
// the next setTimeout it asks for, and the longest step is the longest the page is blocked.
const realSetTimeout = window.setTimeout.bind(window);
let stepStart = null;
let longest = 0;
window.setTimeout = (fn, ms, ...rest) => {
  if (stepStart !== null) longest = Math.max(longest, performance.now() - stepStart);
  stepStart = null;
  return realSetTimeout(() => { stepStart = performance.now(); fn(...rest); }, ms);
};
async function timed(build) {
  longest = 0;
  const t0 = performance.now();
  stepStart = t0;
  const tree = await build((done, total) => {}, new AbortController().signal);
  const ms = performance.now() - t0;
  if (stepStart !== null) longest = Math.max(longest, performance.now() - stepStart);
  stepStart = null;
  const t1 = performance.now();
  mountPrintTree(tree);
  const mount = performance.now() - t1;
  return { ms, longest, mount, heap: performance.memory?.usedJSHeapSize ?? 0, pages: tree.children.length - 1 };
}
window.qlPrintDeck = async (url) => {
  const { slides } = await readPresentation(await JSZip.loadAsync(await (await fetch(url)).arrayBuffer()));
  return timed((p, s) => buildSlidePrint(slides, p, s));
};
// Through the sheet view's own print path: shown texts of a sheet of values, its frozen header row repeated.
window.qlPrintSheet = (rows) => {
  const cols = 8;
  const values = Array.from({ length: rows }, (_, r) => Array.from({ length: cols }, (_, c) => (r === 0 ? '列' + c : c === 0 ? '第' + r + '行' : (r * 37 + c * 11) % 100000)));
  const look = plainLook();
  look.layout.defaultWidth = 90;
  look.layout.frozen = { r: 1, c: 0 };
  const [access] = workbookAccesses([{ name: 'S', rows: values, look }], { date1904: false, looks: [{}] }, [new Map()]);
  return timed((p, s) => printSheet(access, new Uint8Array(0), 0, undefined, p, s));
};
`,
  );
  const { build } = await import(pathToFileURL(requireUi.resolve('vite')).href);
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    root: folder,
    define: { 'process.env.NODE_ENV': '"production"' },
    resolve: { alias: { jszip: requireUi.resolve('jszip/dist/jszip.min.js') } },
    build: { write: false, lib: { entry, name: 'QlBench', formats: ['iife'] } },
  });
  return result[0].output[0].code;
}

async function pdfFacts(pdf) {
  const file = path.join(work, 'out.pdf');
  await writeFile(file, pdf);
  const info = (await run('pdfinfo', [file])).stdout;
  return { pages: Number(/Pages:\s+(\d+)/.exec(info)[1]), size: /Page size:\s+(.*)/.exec(info)[1].trim() };
}

async function measure(browser, script, deck, call, arg) {
  const page = await browser.newPage();
  await page.route(`${ORIGIN}/**`, (route) => {
    const name = new URL(route.request().url()).pathname;
    if (name === '/bench.js') return route.fulfill({ body: script, contentType: 'text/javascript' });
    if (name === '/deck.pptx') return route.fulfill({ body: deck, contentType: 'application/octet-stream' });
    return route.fulfill({ body: '<!doctype html><meta charset="utf-8"><body><div id="root">frame</div><script src="bench.js"></script>', contentType: 'text/html' });
  });
  await page.goto(`${ORIGIN}/index.html`);
  const built = await page.evaluate(([name, value]) => window[name](value), [call, arg]);
  const t0 = performance.now();
  const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
  const pdfSeconds = (performance.now() - t0) / 1000;
  await page.close();
  return { ...built, pdf: await pdfFacts(pdf), pdfSeconds };
}

await rm(work, { recursive: true, force: true });
await mkdir(work, { recursive: true });
const deckPath = await makeSlidesDeck(work, `file://${work}/lo-profile`);
const deck = await readFile(deckPath);
const script = await benchBundle();
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--enable-precise-memory-info'],
});
try {
  const row = (name, r) =>
    console.log(
      `${name.padEnd(30)} build ${(r.ms / 1000).toFixed(2).padStart(6)} s, longest block ${r.longest.toFixed(0).padStart(4)} ms, mount ${r.mount.toFixed(0)} ms, ` +
        `heap ${(r.heap / 2 ** 20).toFixed(0).padStart(4)} MiB, ${String(r.pages).padStart(5)} pages; ` +
        `PDF ${r.pdf.pages} pages of ${r.pdf.size} in ${r.pdfSeconds.toFixed(2)} s`,
    );
  row(`deck, ${SLIDE_COUNT} slides`, await measure(browser, script, deck, 'qlPrintDeck', 'deck.pptx'));
  row(`sheet, ${SHEET_PDF_ROWS} rows × 8`, await measure(browser, script, deck, 'qlPrintSheet', SHEET_PDF_ROWS));
  // The long sheet's view only (Chromium's PDF of it takes many minutes and says nothing the shorter one does not).
  const page = await browser.newPage();
  await page.route(`${ORIGIN}/**`, (route) =>
    route.fulfill(new URL(route.request().url()).pathname === '/bench.js'
      ? { body: script, contentType: 'text/javascript' }
      : { body: '<!doctype html><meta charset="utf-8"><body><script src="bench.js"></script>', contentType: 'text/html' }));
  await page.goto(`${ORIGIN}/index.html`);
  const long = await page.evaluate((rows) => window.qlPrintSheet(rows), SHEET_ROWS);
  console.log(
    `${`sheet, ${SHEET_ROWS} rows × 8`.padEnd(30)} build ${(long.ms / 1000).toFixed(2).padStart(6)} s, longest block ${long.longest.toFixed(0).padStart(4)} ms, mount ${long.mount.toFixed(0)} ms, ` +
      `heap ${(long.heap / 2 ** 20).toFixed(0).padStart(4)} MiB, ${String(long.pages).padStart(5)} pages`,
  );
} finally {
  await browser.close();
}
