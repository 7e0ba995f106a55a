// Driven by bench/20-engine-ppt-layout. Every slide of .ppt decks written by LibreOffice is read by
// the engine (qlextract --json, the same output as the page's WebAssembly reader), mapped into the
// slide model and drawn by the slide scene in Chromium, and compared with LibreOffice's rendering of
// the same .ppt: the mean absolute grey difference per slide (0 same, 1 opposite), per cause and the
// median. The drawing and comparing are the slides fidelity benchmark's own.
import { execFile } from 'node:child_process';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { promisify } from 'node:util';
import { drawSlides, greyDifference, median, pageFor, references, rendererBundle, showSlideSource } from './80-slides-fidelity.mjs';
import { makeFidelityDecks } from './80-slides-fidelity-decks.mjs';
import { makePptDecks } from './20-engine-ppt-layout-decks.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const work = path.join(process.env.QL_BENCH_WORK, 'ppt-layout');
const profile = `file://${work}/lo-profile`;
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const ORIGIN = 'http://ql-bench.invalid';
const GOAL = 0.06;
/** The .pptx fidelity decks that also go through LibreOffice's .ppt writer. */
const FROM_PPTX = ['shapes', 'gen-text', 'gen-shapes', 'lo-shapes', 'lo-deck', 'lo-weekly'];

function pageSource(ui) {
  const legacy = path.join(ui, 'slides', 'legacy', 'legacySlidesFromPpt.ts');
  const scene = path.join(ui, 'slides', 'view', 'SlideScene.tsx');
  return `import { renderToStaticMarkup } from 'react-dom/server';
import { legacySlidesFromPpt } from ${JSON.stringify(legacy)};
import { SlideScene } from ${JSON.stringify(scene)};
let slides = [];
window.qlLoad = async (url) => {
  slides = legacySlidesFromPpt(await (await fetch(url)).json()).slides;
  return slides.length;
};
${showSlideSource}`;
}

async function main() {
  await mkdir(work, { recursive: true });
  const qlextract = path.join(process.env.QL_BUILD_DIR, 'engine', 'qlextract');
  const fidelity = (await makeFidelityDecks(path.join(work, 'pptx'), profile, requireUi)).filter((d) => FROM_PPTX.includes(d.name));
  const decks = await makePptDecks(path.join(work, 'decks'), profile, fidelity);
  for (const deck of decks) {
    const { stdout } = await run(qlextract, ['--json', deck.file], { maxBuffer: 1 << 28 });
    deck.drawn = deck.file.replace(/\.ppt$/, '.json');
    await writeFile(deck.drawn, stdout);
  }
  const ui = path.join(root, 'ui');
  const scripts = { ppt: await rendererBundle(ui, '', '', 'ppt', pageSource(ui)) };
  const shots = path.join(work, 'shots');
  await mkdir(shots, { recursive: true });
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'] });
  const rows = [];
  try {
    const page = await pageFor(browser, scripts);
    await page.addScriptTag({ url: `${ORIGIN}/script-ppt` });
    for (const deck of decks) {
      const refs = await references(deck);
      const drawn = await drawSlides(page, deck, refs.length, shots, 'ours');
      for (let i = 0; i < refs.length && i < drawn.length; i++) {
        const reference = `data:image/png;base64,${(await readFile(refs[i])).toString('base64')}`;
        rows.push({ deck: deck.name, cause: deck.cause, slide: i + 1, diff: await greyDifference(page, reference, drawn[i]) });
      }
      if (drawn.length !== refs.length) console.log(`${deck.name}: ${drawn.length} slides read, LibreOffice shows ${refs.length}`);
    }
  } finally {
    await browser.close();
  }

  const fmt = (v) => (Number.isFinite(v) ? v.toFixed(3) : '  -  ');
  console.log('deck               slide   diff');
  for (const r of rows) console.log(`${r.deck.padEnd(18)} ${String(r.slide).padStart(5)}  ${fmt(r.diff)}`);
  console.log('\ncause                 slides  median    max');
  for (const cause of [...new Set(rows.map((r) => r.cause))]) {
    const of = rows.filter((r) => r.cause === cause).map((r) => r.diff);
    console.log(`${cause.padEnd(20)} ${String(of.length).padStart(7)}  ${fmt(median(of))}  ${fmt(Math.max(...of))}`);
  }
  const all = rows.map((r) => r.diff);
  console.log(`\nall: ${rows.length} slides of ${decks.length} .ppt decks; median ${fmt(median(all))} (goal ≤ ${GOAL}); max ${fmt(Math.max(...all))}; above 0.15: ${all.filter((v) => v > 0.15).length}`);
  console.log(`drawings and references: ${shots}, ${path.join(process.env.QL_BENCH_WORK, 'slides-fidelity', 'ref')}`);
}

await main();
