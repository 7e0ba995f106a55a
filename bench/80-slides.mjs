// Driven by bench/80-slides. The deck and the bench page are made in $QL_BENCH_WORK/slides.
import { execFile } from 'node:child_process';
import { readFile, rm, stat, writeFile, mkdir } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { cpus, loadavg } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { makeSlidesDeck, SLIDE_COUNT } from './80-slides-deck.mjs';
import { viewFigures } from './80-slides-view.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const work = path.join(process.env.QL_BENCH_WORK, 'slides');
const profile = `file://${work}/lo-profile`;
const ROUNDS = 5;
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const ORIGIN = 'http://ql-bench.invalid';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/**
 * The reader alone, bundled the way the page bundles it (jszip's browser build), for a blank page,
 * so that reading is timed apart from the page around it.
 */
async function readerBundle() {
  const folder = path.join(work, 'page');
  await mkdir(folder, { recursive: true });
  const entry = path.join(folder, 'entry.js');
  await writeFile(
    entry,
    `import JSZip from 'jszip';
import { readPresentation } from ${JSON.stringify(path.join(root, 'ui', 'slides', 'reading', 'readPresentation.ts'))};
window.qlReadDeck = async (url) => {
  const bytes = await (await fetch(url)).arrayBuffer();
  const t0 = performance.now();
  const zip = await JSZip.loadAsync(bytes.slice(0));
  const t1 = performance.now();
  const { slides } = await readPresentation(zip);
  const t2 = performance.now();
  const shapes = slides.flatMap((s) => s.shapes);
  return {
    open: t1 - t0, read: t2 - t1, slides: slides.length, shapes: shapes.length,
    pictures: shapes.filter((s) => s.isPic).length, tables: shapes.filter((s) => s.table).length,
    runs: slides.reduce((n, s) => n + s.runs.length, 0),
  };
};
`,
  );
  const { build } = await import(pathToFileURL(requireUi.resolve('vite')).href);
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    root: folder,
    resolve: { alias: { jszip: requireUi.resolve('jszip/dist/jszip.min.js') } },
    build: { write: false, lib: { entry, name: 'QlBench', formats: ['iife'] } },
  });
  return result[0].output[0].code;
}

async function pageRounds(browser, script, deck) {
  const rounds = [];
  for (let i = 0; i < ROUNDS; i++) {
    const page = await browser.newPage();
    await page.route(`${ORIGIN}/**`, (route) => {
      const name = new URL(route.request().url()).pathname;
      if (name === '/bench.js') return route.fulfill({ body: script, contentType: 'text/javascript' });
      if (name === '/deck.pptx') return route.fulfill({ body: deck, contentType: 'application/octet-stream' });
      return route.fulfill({ body: '<!doctype html><meta charset="utf-8"><script src="bench.js"></script>', contentType: 'text/html' });
    });
    await page.goto(`${ORIGIN}/index.html`);
    rounds.push(await page.evaluate(() => window.qlReadDeck('deck.pptx')));
    await page.close();
  }
  return rounds;
}

async function libreOfficeSeconds(file) {
  const times = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t0 = performance.now();
    await run('soffice', ['--headless', `-env:UserInstallation=${profile}`, '--convert-to', 'pdf', '--outdir', path.join(work, 'pdf'), file], { timeout: 600_000 });
    times.push((performance.now() - t0) / 1000);
  }
  return median(times);
}

await rm(work, { recursive: true, force: true });
const loadBefore = loadavg()[0];
const deckPath = await makeSlidesDeck(work, profile);
const deck = await readFile(deckPath);
const script = await readerBundle();
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const rounds = await pageRounds(browser, script, deck);
  const view = await viewFigures({ browser, root, dist: path.join(process.env.QL_BUILD_DIR, 'ui', 'dist'), deckPath, rounds: ROUNDS, slides: SLIDE_COUNT });
  const theirs = await libreOfficeSeconds(deckPath);
  const [first] = rounds;
  const open = median(rounds.map((r) => r.open)) / 1000;
  const read = median(rounds.map((r) => r.read)) / 1000;
  console.log(
    `input: deck.pptx, ${(await stat(deckPath)).size} bytes, ${first.slides} of ${SLIDE_COUNT} slides read: ` +
      `${first.shapes} shapes, ${first.pictures} pictures, ${first.tables} tables, ${first.runs} texts; median of ${ROUNDS} runs`,
  );
  console.log(`${'step'.padEnd(34)} ${'seconds'.padStart(8)} ${'÷ LibreOffice'.padStart(14)}`);
  const row = (name, seconds) => console.log(`${name.padEnd(34)} ${seconds.toFixed(3).padStart(8)} ${(seconds / theirs).toFixed(3).padStart(14)}`);
  row('read all slides (readPresentation)', read);
  row('open the package + read all slides', open + read);
  row('choose the file → first slide drawn', view.firstSlide);
  row('LibreOffice --convert-to pdf', theirs);
  const ms = ({ median: m, p95, max }) => `median ${m.toFixed(1)}, p95 ${p95.toFixed(1)}, max ${max.toFixed(1)} ms`;
  console.log(`step to the next slide (${view.steps} steps a round; one frame at 60 Hz is 16.7 ms):`);
  console.log(`  update + layout                  ${ms(view.work)}`);
  console.log(`  until the next frame has begun   ${ms(view.painted)}`);
  console.log(`full-screen show, → to the next slide until painted: ${ms(view.show)}`);
  console.log(`tasks over 50 ms while paging with PageDown: ${view.longTasks.count} a round, longest ${view.longTasks.max.toFixed(1)} ms`);
  console.log(`  by the main thread's CPU time: ${view.cpuTasks.over50} over 50 ms, ${view.cpuTasks.over30} over 30 ms a round, longest ${view.cpuTasks.max.toFixed(1)} ms`);
  // Wall-clock figures stretch when other work shares the cores: say how busy the machine was.
  const load = Math.max(loadBefore, loadavg()[0]);
  const cores = cpus().length;
  console.log(`machine load (1-minute average, ${cores} cores): ${loadBefore.toFixed(1)} at the start, ${loadavg()[0].toFixed(1)} at the end${load > cores ? ' — figures taken under load' : ''}`);
} finally {
  await browser.close();
}
