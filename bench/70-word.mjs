// Driven by bench/70-word. Inputs are written by LibreOffice into $QL_BENCH_WORK/word.
import { execFile, spawn } from 'node:child_process';
import { mkdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { promisify } from 'node:util';
import { chooseInOpenPanel } from './open-panel.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const build = process.env.QL_BUILD_DIR;
const work = path.join(process.env.QL_BENCH_WORK, 'word');
const dist = path.join(build, 'ui', 'dist');
const profile = `file://${work}/lo-profile`;
const ROUNDS = 3;
const { chromium } = createRequire(path.join(root, 'ui', 'package.json'))('playwright-core');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const escapeXml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');

/** About a hundred pages (per hundred sections) of headings, Chinese body text and a table every few sections. */
function longDocument(sections) {
  const sentence = '青岚办公在本机读取和编辑文档，不上传任何内容，这一段文字用来填充页面并检验读取的速度。';
  const parts = [];
  for (let s = 1; s <= sections; s++) {
    parts.push(`<text:h text:style-name="Heading_20_1" text:outline-level="1">第 ${s} 节</text:h>`);
    for (let p = 0; p < 15; p++) parts.push(`<text:p>${escapeXml(`${s}.${p + 1} ` + sentence.repeat(3))}</text:p>`);
    if (s % 4 === 0) {
      const row = (cells) =>
        `<table:table-row>${cells.map((c) => `<table:table-cell><text:p>${c}</text:p></table:table-cell>`).join('')}</table:table-row>`;
      const rows = [row(['项目', '数量', '备注'])];
      for (let r = 1; r <= 6; r++) rows.push(row([`条目 ${s}-${r}`, String(r * s), '正常']));
      parts.push(`<table:table table:name="表${s}"><table:table-column table:number-columns-repeated="3"/>${rows.join('')}</table:table>`);
    }
  }
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles><style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:default-outline-level="1"/></office:styles>
<office:body><office:text>${parts.join('\n')}</office:text></office:body></office:document>`;
}

async function soffice(...args) {
  await run('soffice', ['--headless', `-env:UserInstallation=${profile}`, ...args], { timeout: 300_000 });
}

async function makeInputs(name, sections, formats) {
  await mkdir(work, { recursive: true });
  const source = path.join(work, `${name}.fodt`);
  await writeFile(source, longDocument(sections));
  for (const format of [...formats, 'pdf']) await soffice('--convert-to', format, '--outdir', work, source);
  const { stdout } = await run('pdfinfo', [path.join(work, `${name}.pdf`)]);
  return Number(/Pages:\s+(\d+)/.exec(stdout)?.[1]);
}

async function libreOfficeSeconds(file) {
  const times = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t0 = performance.now();
    await soffice('--convert-to', 'txt:Text (encoded):UTF8', '--outdir', path.join(work, 'txt'), file);
    times.push((performance.now() - t0) / 1000);
  }
  return median(times);
}

function servePage(port) {
  const server = spawn('node', [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.once('data', () => resolve(server)));
}

/** The page's main-thread busy time so far (tasks, of which script), in seconds: CPU time that load does not inflate the way it does wall time. */
async function busySeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const value = (name) => metrics.find((m) => m.name === name)?.value ?? 0;
  return { task: value('TaskDuration'), script: value('ScriptDuration') };
}

/** CPU seconds used so far by the browser's page processes (all their threads), from the processes' own counters. */
async function rendererCpuSeconds(browser) {
  const session = await browser.newBrowserCDPSession();
  try {
    const { processInfo } = await session.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  } finally {
    await session.detach();
  }
}

/** Self time by function of a CPU profile, largest first. */
function topFunctions(profile, count) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const deltas = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    const key = `${functionName || '(anonymous)'} ${url ? `${path.basename(url)}:${lineNumber + 1}` : ''}`.trim();
    self.set(key, (self.get(key) ?? 0) + (deltas[i + 1] ?? 0) / 1000);
  });
  return [...self].sort((a, b) => b[1] - a[1]).slice(0, count);
}

/** Seconds from the choice to the first screen (first slice shown) and to every block being in. */
async function pageSeconds(browser, url, file) {
  const first = [];
  const full = [];
  const firstCpu = [];
  const fullCpu = [];
  const firstBusy = [];
  for (let i = 0; i < ROUNDS; i++) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const profiling = i === ROUNDS - 1;
    if (profiling) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
      await cdp.send('Profiler.start');
    }
    const busy0 = await busySeconds(cdp);
    const cpu0 = await rendererCpuSeconds(browser);
    const t0 = await chooseInOpenPanel(page, file);
    await page.waitForFunction(
      () => {
        const surface = document.querySelector('.ql-docx-editor');
        // Cheap to ask on every frame: reading the whole page's text here would slow the page it measures.
        return surface && surface.childElementCount > 0 && ![...document.querySelectorAll('.ql-word-area > div')].some((d) => d.textContent === '正在解析文档…');
      },
      undefined,
      { polling: 'raf', timeout: 120_000 },
    );
    first.push((performance.now() - t0) / 1000);
    const busy1 = await busySeconds(cdp);
    firstCpu.push(await rendererCpuSeconds(browser) - cpu0);
    firstBusy.push(busy1.task - busy0.task);
    if (profiling) profiles.set(file, { top: topFunctions((await cdp.send('Profiler.stop')).profile, 8), script: busy1.script - busy0.script });
    await page.waitForSelector('.ql-word-page[data-built="true"]', { timeout: 120_000 });
    full.push((performance.now() - t0) / 1000);
    fullCpu.push(await rendererCpuSeconds(browser) - cpu0);
    if (i === ROUNDS - 1) {
      typing.set(file, await typingMs(page));
      if (file.endsWith('.docx')) printing.set(file, await printFacts(page));
    }
    await page.close();
  }
  return { first: median(first), full: median(full), firstCpu: median(firstCpu), fullCpu: median(fullCpu), firstBusy: median(firstBusy) };
}

const typing = new Map();
const profiles = new Map();
const printing = new Map();

/** Seconds to lay out the print view (from the print request to the print dialog) and the sheets it holds. */
async function printFacts(page) {
  await page.evaluate(() => {
    window.print = () => {
      window.dispatchEvent(new Event('beforeprint'));
      window.__printing = true;
    };
  });
  const t0 = performance.now();
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('ql-print', { detail: { toFile: false }, cancelable: true })));
  await page.waitForFunction(() => window.__printing === true, undefined, { timeout: 600_000 });
  const seconds = (performance.now() - t0) / 1000;
  const sheets = await page.locator('#ql-print-root .ql-word-sheet').count();
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  return { seconds, sheets };
}

/** Pages of LibreOffice's own PDF of a file (the .docx itself, not its source). */
async function libreOfficePages(file) {
  const outdir = path.join(work, 'pdf-of-input');
  await soffice('--convert-to', 'pdf', '--outdir', outdir, file);
  const { stdout } = await run('pdfinfo', [path.join(outdir, path.basename(file).replace(/\.[^.]+$/, '.pdf'))]);
  return Number(/Pages:\s+(\d+)/.exec(stdout)?.[1]);
}

/**
 * Milliseconds from a key's event to the next frame after the text changed, measured in the page
 * (the driver's round trips are not in it), typing in a paragraph in the middle of the document.
 */
async function typingMs(page) {
  await page.evaluate(() => {
    const ps = document.querySelectorAll('.ql-word-chunk > p');
    const p = ps[Math.floor(ps.length / 2)];
    p.scrollIntoView({ block: 'center' });
    const range = document.createRange();
    range.selectNodeContents(p);
    range.collapse(false);
    p.closest('[contenteditable="true"]').focus();
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    window.__keyTimes = [];
    let down = 0;
    document.addEventListener('keydown', (e) => (down = e.timeStamp), true);
    document.addEventListener('input', () => {
      const start = down;
      requestAnimationFrame(() => setTimeout(() => window.__keyTimes.push(performance.now() - start), 0));
    }, true);
  });
  // Latin letters: each is a real key with its own events.
  await page.keyboard.type('qinglan bangong zai benji duqu', { delay: 60 });
  await page.waitForTimeout(500);
  const times = await page.evaluate(() => window.__keyTimes);
  return { median: median(times), max: Math.max(...times) };
}

await rm(work, { recursive: true, force: true });
const pages = await makeInputs('long', 100, ['doc', 'docx']);
const pagesLonger = await makeInputs('longer', 350, ['docx']);
const port = 20000 + Math.floor(Math.random() * 20000);
const server = await servePage(port);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  console.log(`inputs: long ${pages} pages, longer ${pagesLonger} pages (LibreOffice PDF export of the same documents); median of ${ROUNDS} runs`);
  console.log(`${'file'.padEnd(12)} ${'bytes'.padStart(9)} ${'first s'.padStart(8)} ${'all s'.padStart(8)} ${'first cpu'.padStart(10)} ${'(main)'.padStart(7)} ${'all cpu'.padStart(8)} ${'LibreOffice s'.padStart(14)} ${'ratio'.padStart(6)} ${'key ms (median/max)'.padStart(20)}`);
  for (const name of ['long.doc', 'long.docx', 'longer.docx']) {
    const file = path.join(work, name);
    const ours = await pageSeconds(browser, `http://127.0.0.1:${port}/index.html`, file);
    const theirs = await libreOfficeSeconds(file);
    const size = (await stat(file)).size;
    const keys = typing.get(file);
    console.log(
      `${name.padEnd(12)} ${String(size).padStart(9)} ${ours.first.toFixed(3).padStart(8)} ${ours.full.toFixed(3).padStart(8)} ${ours.firstCpu.toFixed(3).padStart(10)} ${ours.firstBusy.toFixed(3).padStart(7)} ${ours.fullCpu.toFixed(3).padStart(8)} ${theirs.toFixed(3).padStart(14)} ${(ours.full / theirs).toFixed(2).padStart(6)} ${`${keys.median.toFixed(1)} / ${keys.max.toFixed(1)}`.padStart(20)}`,
    );
  }
  console.log(`(cpu: CPU seconds of the page's process, every thread, over the same span; main: its main thread's busy seconds in tasks)`);
  for (const [file, { top, script }] of profiles) {
    console.log(`\nfirst screen of ${path.basename(file)}: ${script.toFixed(3)} s of script; most self time (CPU profile, last run):`);
    for (const [name, ms] of top) console.log(`  ${ms.toFixed(1).padStart(8)} ms  ${name}`);
  }
  console.log(`\nprinting (the print view's sheets against the pages of LibreOffice's PDF of the same .docx)`);
  console.log(`${'file'.padEnd(12)} ${'print s'.padStart(8)} ${'sheets'.padStart(7)} ${'LO pages'.padStart(9)} ${'diff'.padStart(7)}`);
  for (const name of ['long.docx', 'longer.docx']) {
    const file = path.join(work, name);
    const facts = printing.get(file);
    const theirs = await libreOfficePages(file);
    const diff = ((facts.sheets - theirs) / theirs) * 100;
    console.log(`${name.padEnd(12)} ${facts.seconds.toFixed(2).padStart(8)} ${String(facts.sheets).padStart(7)} ${String(theirs).padStart(9)} ${`${diff >= 0 ? '+' : ''}${diff.toFixed(1)} %`.padStart(7)}`);
  }
  const load = (await readFile('/proc/loadavg', 'utf8')).split(' ').slice(0, 3).join(' ');
  console.log(`load average at the end: ${load}${Number(load.split(' ')[0]) > 2 ? ' (under load: figures are slower than on a quiet machine)' : ''}`);
} finally {
  await browser.close();
  server.kill();
}
