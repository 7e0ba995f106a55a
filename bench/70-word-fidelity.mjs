// Driven by bench/70-word-fidelity. For each file of the third-party .docx set (70-word-inputs.mjs):
// opens it in the built page, types one word into a paragraph, saves, and counts per feature what
// the saved package kept of the original, beside LibreOffice's own round trip of the same file.
// What the view shows of each file is measured by bench/70-word-view-fidelity.
import { readFile, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { makeInputs, sofficeIn } from './70-word-inputs.mjs';
import { openDocument, servePage } from './70-word-page.mjs';

const root = process.env.QL_ROOT;
const build = process.env.QL_BUILD_DIR;
const work = path.join(process.env.QL_BENCH_WORK, 'word-fidelity');
const dist = path.join(build, 'ui', 'dist');
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const JSZip = requireUi('jszip');

// ---- counting features in a package ----

const RUN = /<w:r\b[^>]*>([\s\S]*?)<\/w:r>/g;
const on = (rPr, tag) => new RegExp(`<w:${tag}(?: w:val="(?:1|true|on)")?\\s*/>`).test(rPr);

function charsWhere(xml, test) {
  const counts = new Map();
  for (const m of xml.matchAll(RUN)) {
    const inner = m[1];
    const rPr = /<w:rPr>([\s\S]*?)<\/w:rPr>/.exec(inner)?.[1] ?? '';
    if (!test(rPr)) continue;
    for (const t of inner.matchAll(/<w:t(?:\s[^>]*)?>([^<]*)<\/w:t>/g)) for (const c of t[1]) counts.set(c, (counts.get(c) ?? 0) + 1);
  }
  return counts;
}

const count = (xml, pattern) => (xml.match(pattern) ?? []).length;

async function features(bytes) {
  const zip = await JSZip.loadAsync(bytes);
  const text = async (name) => (zip.file(name) ? zip.file(name).async('string') : '');
  const doc = await text('word/document.xml');
  const parts = Object.keys(zip.files);
  const headers = await Promise.all(parts.filter((p) => /^word\/(header|footer)\d*\.xml$/.test(p)).map(text));
  const sect = /<w:sectPr\b[\s\S]*?<\/w:sectPr>/g;
  const lastSect = (doc.match(sect) ?? []).pop() ?? '';
  const pageOf = (s) => [/<w:pgSz\b[^>]*>/.exec(s)?.[0].match(/w:[wh]="\d+"/g)?.join(), /<w:pgMar\b[^>]*>/.exec(s)?.[0].match(/w:(top|bottom|left|right)="-?\d+"/g)?.join()].join('|');
  const paragraphs = [...doc.matchAll(/<w:p\b[^>]*?(?:\/>|>([\s\S]*?)<\/w:p>)/g)].map((m) => [...(m[1] ?? '').matchAll(/<w:t(?:\s[^>]*)?>([^<]*)<\/w:t>/g)].map((t) => t[1]).join('')).filter(Boolean);
  return {
    bold: charsWhere(doc, (r) => on(r, 'b')),
    italic: charsWhere(doc, (r) => on(r, 'i')),
    underline: charsWhere(doc, (r) => /<w:u w:val="(?!none)/.test(r)),
    'list paragraphs': count(doc, /<w:numPr>/g),
    images: count(doc, /<a:blip\b|<v:imagedata\b/g),
    'headers/footers': headers.filter((h) => /<w:t[ >]/.test(h)).length + count(doc, /<w:(header|footer)Reference\b/g),
    footnotes: count(doc, /<w:footnoteReference\b/g) + count(doc, /<w:endnoteReference\b/g),
    hyperlinks: count(doc, /<w:hyperlink\b/g),
    comments: count(doc, /<w:commentReference\b/g),
    'tracked changes': count(doc, /<w:(ins|del)\b/g),
    'merged cells': count(doc, /<w:gridSpan\b|<w:vMerge\b/g),
    sections: count(doc, /<w:sectPr\b/g),
    'paragraph styles': count(doc, /<w:pStyle\b/g),
    'font sizes': count(doc, /<w:sz\b/g),
    'page size and margins': lastSect ? 1 : 0,
    pageKey: pageOf(lastSect),
    paragraphs,
  };
}

function kept(original, saved) {
  const out = {};
  for (const [key, value] of Object.entries(original)) {
    if (key === 'pageKey' || key === 'paragraphs') continue;
    if (key === 'page size and margins') {
      out[key] = [value ? (original.pageKey === saved.pageKey ? 1 : 0) : 0, value];
    } else if (value instanceof Map) {
      let total = 0;
      let hit = 0;
      for (const [c, n] of value) {
        total += n;
        hit += Math.min(n, saved[key].get(c) ?? 0);
      }
      out[key] = [hit, total];
    } else {
      out[key] = [Math.min(value, saved[key]), value];
    }
  }
  const texts = saved.paragraphs.join('\n');
  out['paragraph texts'] = [original.paragraphs.filter((p) => texts.includes(p)).length, original.paragraphs.length];
  return out;
}

// ---- the page ----

/** Opens the file, types a word at the end of a body paragraph in its middle, saves; returns the saved bytes. */
async function saveThroughPage(browser, url, file) {
  const page = await browser.newPage();
  try {
    await openDocument(page, url, file);
    const paragraphs = page.locator('.ql-word-chunk > p[data-p]:not([data-label])');
    const n = await paragraphs.count();
    let target;
    for (let i = Math.floor(n / 2); i < n && !target; i++) if (((await paragraphs.nth(i).textContent()) ?? '').trim()) target = paragraphs.nth(i);
    await target.click();
    await page.keyboard.press('End');
    await page.keyboard.type('新增');
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: '保存 / 另存为 docx' }).click();
    const saved = await readFile(await (await download).path());
    return saved;
  } finally {
    await page.close();
  }
}

await rm(work, { recursive: true, force: true });
const inputs = await makeInputs(work);
const soffice = sofficeIn(work);
await soffice('--convert-to', 'docx', '--outdir', path.join(work, 'lo'), ...inputs.map((f) => path.join(work, 'in', f)));
const port = 20000 + Math.floor(Math.random() * 20000);
const server = await servePage(root, dist, port);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'] });
const totals = { ours: {}, lo: {} };
const add = (into, result) => {
  for (const [key, [hit, total]] of Object.entries(result)) {
    into[key] ??= [0, 0];
    into[key][0] += hit;
    into[key][1] += total;
  }
};
try {
  for (const name of inputs) {
    const original = await readFile(path.join(work, 'in', name));
    const saved = await saveThroughPage(browser, `http://127.0.0.1:${port}/index.html`, path.join(work, 'in', name));
    const before = await features(original);
    add(totals.ours, kept(before, await features(saved)));
    add(totals.lo, kept(before, await features(await readFile(path.join(work, 'lo', name)))));
  }
} finally {
  await browser.close();
  server.kill();
}

const pct = ([hit, total]) => (total ? `${((100 * hit) / total).toFixed(1)} %`.padStart(8) + ` (${hit}/${total})`.padEnd(14) : '       —      '.padEnd(22));
console.log(`save after typing one word, ${inputs.length} third-party .docx files (${inputs.filter((f) => f.startsWith('lo-')).length} LibreOffice, ${inputs.filter((f) => f.startsWith('pandoc-')).length} pandoc); kept of the original:`);
console.log(`${'feature'.padEnd(22)} ${'this save'.padEnd(22)} LibreOffice round trip`);
for (const key of Object.keys(totals.ours)) console.log(`${key.padEnd(22)} ${pct(totals.ours[key])} ${pct(totals.lo[key])}`);
