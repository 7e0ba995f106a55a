// Driven by bench/80-slides-fidelity. Every slide of the fidelity decks is drawn in Chromium by the
// slide view's reader and scene, and by the same code as of the round's starting commit, and each
// drawing is compared with LibreOffice's rendering of the slide (PDF, then pdftoppm): the mean
// absolute grey difference over the slide (0 same, 1 opposite). Figures per slide, per cause and
// overall, before and after.
import { execFile } from 'node:child_process';
import { mkdir, readdir, readFile, rm, symlink, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { makeFidelityDecks } from './80-slides-fidelity-decks.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const work = path.join(process.env.QL_BENCH_WORK, 'slides-fidelity');
const profile = `file://${work}/lo-profile`;
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const ORIGIN = 'http://ql-bench.invalid';
/** The commit this round started from: its slide drawing is the "before" column. */
const BASE_COMMIT = 'e4a68c7';
const WIDTH_PX = 960;

export const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)] : NaN);

/** Page script that draws slide i of `slides` with SlideScene at the given width; gives its height. */
export const showSlideSource = `window.qlShow = (i, width) => {
  const stage = document.getElementById('stage');
  const slide = slides[i];
  stage.style.width = width + 'px';
  stage.style.background = slide.bgColor;
  stage.innerHTML = renderToStaticMarkup(<SlideScene slide={slide} />);
  return stage.getBoundingClientRect().height;
};
`;

/**
 * The reader and scene of a source tree, bundled for a blank page; `source` replaces the page's
 * script (it defines window.qlLoad and window.qlShow) for readers of other kinds of file.
 */
export async function rendererBundle(uiRoot, readerPath, scenePath, name, source) {
  const folder = path.join(work, `page-${name}`);
  await mkdir(folder, { recursive: true });
  const entry = path.join(folder, 'entry.tsx');
  await writeFile(
    entry,
    source ??
    `import JSZip from 'jszip';
import { renderToStaticMarkup } from 'react-dom/server';
import { readPresentation } from ${JSON.stringify(readerPath)};
import { SlideScene } from ${JSON.stringify(scenePath)};
let slides = [];
window.qlLoad = async (url) => {
  const bytes = await (await fetch(url)).arrayBuffer();
  slides = (await readPresentation(await JSZip.loadAsync(bytes))).slides;
  return slides.length;
};
${showSlideSource}`,
  );
  const { build } = await import(pathToFileURL(requireUi.resolve('vite')).href);
  const react = (await import(pathToFileURL(requireUi.resolve('@vitejs/plugin-react')).href)).default;
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    root: folder,
    plugins: [react()],
    define: { 'process.env.NODE_ENV': '"production"' },
    resolve: {
      alias: [
        { find: /^jszip$/, replacement: requireUi.resolve('jszip/dist/jszip.min.js') },
        { find: /^react-dom\/server$/, replacement: requireUi.resolve('react-dom/server.browser') },
        { find: /^react\/jsx-runtime$/, replacement: requireUi.resolve('react/jsx-runtime') },
        { find: /^react\/jsx-dev-runtime$/, replacement: requireUi.resolve('react/jsx-dev-runtime') },
        { find: /^react$/, replacement: requireUi.resolve('react') },
        { find: /^react-dom$/, replacement: requireUi.resolve('react-dom') },
      ],
      dedupe: ['react', 'react-dom'],
    },
    build: { write: false, minify: false, lib: { entry, name: 'QlFidelity', formats: ['iife'] } },
  });
  return result[0].output[0].code;
}

/** The slide code as of the starting commit, in a folder of its own that sees the page's packages. */
async function beforeTree() {
  const folder = path.join(work, 'before');
  await rm(folder, { recursive: true, force: true });
  await mkdir(folder, { recursive: true });
  const archive = path.join(work, 'before.tar');
  await run('git', ['-C', root, 'archive', '-o', archive, BASE_COMMIT, 'ui/slides', 'ui/frame']);
  await run('tar', ['-xf', archive, '-C', folder]);
  await symlink(path.join(root, 'ui', 'node_modules'), path.join(folder, 'ui', 'node_modules'));
  return path.join(folder, 'ui');
}

/** LibreOffice's rendering of each slide as PNG files, in slide order. */
export async function references(deck) {
  const out = path.join(work, 'ref', deck.name);
  await rm(out, { recursive: true, force: true });
  await mkdir(out, { recursive: true });
  await run('soffice', ['--headless', `-env:UserInstallation=${profile}`, '--convert-to', 'pdf', '--outdir', out, deck.file], { timeout: 600_000 });
  const pdf = path.join(out, `${path.parse(deck.file).name}.pdf`);
  const args = ['-png', '-scale-to-x', String(WIDTH_PX), '-scale-to-y', '-1'];
  if (deck.limit) args.push('-l', String(deck.limit));
  await run('pdftoppm', [...args, pdf, path.join(out, 'slide')], { timeout: 600_000 });
  return (await readdir(out)).filter((f) => f.startsWith('slide') && f.endsWith('.png')).sort().map((f) => path.join(out, f));
}

export async function pageFor(browser, scripts) {
  const page = await browser.newPage({ viewport: { width: WIDTH_PX + 40, height: 900 }, deviceScaleFactor: 1 });
  await page.route(`${ORIGIN}/**`, async (route) => {
    const name = decodeURIComponent(new URL(route.request().url()).pathname);
    if (name.startsWith('/script-')) return route.fulfill({ body: scripts[name.slice(8)], contentType: 'text/javascript' });
    if (name.startsWith('/deck/')) return route.fulfill({ body: await readFile(name.slice(5)), contentType: 'application/octet-stream' });
    return route.fulfill({ body: '<!doctype html><meta charset="utf-8"><body style="margin:0"><div id="stage"></div></body>', contentType: 'text/html' });
  });
  await page.goto(`${ORIGIN}/index.html`);
  return page;
}

/** Mean absolute grey difference of two PNGs (as data URLs), the second scaled to the first's size. */
export async function greyDifference(page, reference, drawn) {
  return page.evaluate(async ([a, b]) => {
    const load = (src) =>
      new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = reject;
        img.src = src;
      });
    const [ra, rb] = await Promise.all([load(a), load(b)]);
    const w = ra.naturalWidth;
    const h = ra.naturalHeight;
    const pixels = (img) => {
      const canvas = new OffscreenCanvas(w, h);
      const ctx = canvas.getContext('2d');
      ctx.fillStyle = '#fff';
      ctx.fillRect(0, 0, w, h);
      ctx.drawImage(img, 0, 0, w, h);
      return ctx.getImageData(0, 0, w, h).data;
    };
    const pa = pixels(ra);
    const pb = pixels(rb);
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4) {
      const ga = 0.299 * pa[i] + 0.587 * pa[i + 1] + 0.114 * pa[i + 2];
      const gb = 0.299 * pb[i] + 0.587 * pb[i + 1] + 0.114 * pb[i + 2];
      sum += Math.abs(ga - gb);
    }
    return sum / (w * h) / 255;
  }, [reference, drawn]);
}

export async function drawSlides(page, deck, count, shots, label) {
  await page.evaluate(async () => undefined);
  const total = await page.evaluate((url) => window.qlLoad(url), `${ORIGIN}/deck${deck.drawn ?? deck.file}`);
  const out = [];
  for (let i = 0; i < Math.min(count, total); i++) {
    await page.evaluate(([k, w]) => window.qlShow(k, w), [i, WIDTH_PX]);
    const png = await page.locator('#stage').screenshot();
    const file = path.join(shots, `${deck.name}-${String(i + 1).padStart(2, '0')}-${label}.png`);
    await writeFile(file, png);
    out.push(`data:image/png;base64,${png.toString('base64')}`);
  }
  return out;
}

async function main() {
  await mkdir(work, { recursive: true });
  const decks = await makeFidelityDecks(path.join(work, 'decks'), profile, requireUi);
  const ui = path.join(root, 'ui');
  const before = await beforeTree();
  const scripts = {
    after: await rendererBundle(ui, path.join(ui, 'slides', 'reading', 'readPresentation.ts'), path.join(ui, 'slides', 'view', 'SlideScene.tsx'), 'after'),
    before: await rendererBundle(before, path.join(before, 'slides', 'readPresentation.ts'), path.join(before, 'slides', 'SlideScene.tsx'), 'before'),
  };
  const shots = path.join(work, 'shots');
  await mkdir(shots, { recursive: true });
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'] });
  const rows = [];
  try {
    const pages = {};
    for (const which of ['after', 'before']) {
      pages[which] = await pageFor(browser, scripts);
      await pages[which].addScriptTag({ url: `${ORIGIN}/script-${which}` });
    }
    for (const deck of decks) {
      const refs = await references(deck);
      const refUrls = await Promise.all(refs.map(async (f) => `data:image/png;base64,${(await readFile(f)).toString('base64')}`));
      const after = await drawSlides(pages.after, deck, refs.length, shots, 'after');
      const beforeShots = await drawSlides(pages.before, deck, refs.length, shots, 'before');
      for (let i = 0; i < refs.length && i < after.length; i++) {
        rows.push({
          deck: deck.name,
          cause: deck.cause,
          slide: i + 1,
          after: await greyDifference(pages.after, refUrls[i], after[i]),
          before: beforeShots[i] ? await greyDifference(pages.after, refUrls[i], beforeShots[i]) : NaN,
        });
      }
    }
  } finally {
    await browser.close();
  }

  const fmt = (v) => (Number.isFinite(v) ? v.toFixed(3) : '  -  ');
  console.log('deck              slide  before  after');
  for (const r of rows) console.log(`${r.deck.padEnd(18)} ${String(r.slide).padStart(4)}   ${fmt(r.before)}  ${fmt(r.after)}`);
  console.log('\ncause                        slides  before(median)  after(median)  after(max)');
  const causes = [...new Set(rows.map((r) => r.cause))];
  for (const cause of causes) {
    const of = rows.filter((r) => r.cause === cause);
    console.log(
      `${cause.padEnd(28)} ${String(of.length).padStart(6)}  ${fmt(median(of.map((r) => r.before))).padStart(14)}  ${fmt(median(of.map((r) => r.after))).padStart(13)}  ${fmt(Math.max(...of.map((r) => r.after))).padStart(10)}`,
    );
  }
  const after = rows.map((r) => r.after);
  console.log(`\nall: ${rows.length} slides of ${decks.length} decks; median before ${fmt(median(rows.map((r) => r.before)))}, after ${fmt(median(after))}; max after ${fmt(Math.max(...after))}; above 0.15: ${after.filter((v) => v > 0.15).length}`);
  console.log(`drawings and references: ${work}`);
}

// Run as a script; imported by other benchmarks for its drawing and comparing.
if (process.argv[1] === fileURLToPath(import.meta.url)) await main();
