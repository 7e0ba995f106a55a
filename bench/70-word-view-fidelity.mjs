// Driven by bench/70-word-view-fidelity. For each file of the third-party .docx set
// (70-word-inputs.mjs): what LibreOffice's PDF of the file shows (bold and italic text, list labels,
// pictures and their size, merged table cells, the first page's header and footer lines), and
// whether the built page, under Chromium, shows each of them the same way.
//
// LibreOffice's side comes from its tagged PDF: text with its fonts' bold/italic marks and places
// (pdftohtml), pictures with their placed size (pdfimages), cell spans from the structure tree.
// A face LibreOffice fakes (a CJK font slanted or thickened) carries no mark in the PDF, so such
// runs are not in its counts.
import { execFile } from 'node:child_process';
import { readFile, readdir, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { promisify } from 'node:util';
import { makeInputs, sofficeIn } from './70-word-inputs.mjs';
import { openDocument, servePage } from './70-word-page.mjs';

const run = promisify(execFile);
const root = process.env.QL_ROOT;
const build = process.env.QL_BUILD_DIR;
const work = path.join(process.env.QL_BENCH_WORK, 'word-view-fidelity');
const dist = path.join(build, 'ui', 'dist');
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const JSZip = requireUi('jszip');

const squash = (s) => s.replace(/\s+/g, '');
const unescape = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&amp;/g, '&');
/** A label of one symbol (a bullet in whatever face) compares as a bullet. */
const labelKey = (s) => {
  const t = squash(s);
  return /^[^\p{L}\p{N}]$/u.test(t) ? '•' : t;
};

// ---- LibreOffice's rendering ----

/** Text pieces of the PDF with page, box and bold/italic marks, in pdftohtml's pixels (108 per inch). */
async function pdfText(pdf) {
  const { stdout } = await run('pdftohtml', ['-xml', '-i', '-stdout', '-q', pdf], { maxBuffer: 64 << 20 });
  const pages = [];
  let page;
  for (const line of stdout.split('\n')) {
    const p = /<page number="(\d+)"[^>]*height="([\d.]+)" width="([\d.]+)"/.exec(line);
    if (p) pages.push((page = { number: Number(p[1]), height: Number(p[2]), width: Number(p[3]), pieces: [] }));
    const t = /<text top="(-?[\d.]+)" left="(-?[\d.]+)" width="([\d.]+)" height="([\d.]+)" font="\d+">(.*)<\/text>/.exec(line);
    if (!t || !page) continue;
    const inner = t[5];
    page.pieces.push({
      top: Number(t[1]),
      left: Number(t[2]),
      width: Number(t[3]),
      height: Number(t[4]),
      bold: /<b>/.test(inner),
      italic: /<i>/.test(inner),
      text: unescape(inner.replace(/<[^>]+>/g, '')),
    });
  }
  return pages;
}

/** Pieces grouped into lines (same page, overlapping heights), each line left to right. */
function linesOf(page) {
  const lines = [];
  for (const piece of [...page.pieces].sort((a, b) => a.top - b.top || a.left - b.left)) {
    const mid = piece.top + piece.height / 2;
    const line = lines.find((l) => mid > l.top && mid < l.top + l.height);
    if (line) line.pieces.push(piece);
    else lines.push({ top: piece.top, height: piece.height, pieces: [piece] });
  }
  for (const line of lines) line.pieces.sort((a, b) => a.left - b.left);
  return lines;
}

/** Runs of bold (or italic) text as LibreOffice drew them: marked pieces next to each other on a line. */
function markedRuns(pages, mark) {
  const runs = [];
  for (const page of pages)
    for (const line of linesOf(page)) {
      let current = '';
      for (const piece of line.pieces) {
        if (piece[mark]) current += piece.text;
        else if (squash(piece.text)) {
          if (squash(current)) runs.push(squash(current));
          current = '';
        }
      }
      if (squash(current)) runs.push(squash(current));
    }
  return runs;
}

/** Pictures drawn, with their placed width in CSS pixels. */
async function pdfPictures(pdf) {
  const { stdout } = await run('pdfimages', ['-list', pdf]);
  return stdout
    .split('\n')
    .slice(2)
    .map((row) => row.trim().split(/\s+/))
    .filter((cols) => cols[2] === 'image')
    .map((cols) => ({ widthPx: (Number(cols[3]) / Number(cols[12])) * 96 }));
}

/** Cell spans from the structure tree of the tagged PDF: every ColSpan and RowSpan past one. */
async function pdfSpans(pdf) {
  const text = (await readFile(pdf)).toString('latin1');
  return [...text.matchAll(/\/(ColSpan|RowSpan) (\d+)/g)].filter((m) => Number(m[2]) > 1).map((m) => `${m[1]} ${m[2]}`);
}

// ---- the package: which paragraphs are list items, and the first page's margins ----

const paragraphText = (xml) => [...xml.matchAll(/<w:t(?:\s[^>]*)?>([^<]*)<\/w:t>/g)].map((t) => unescape(t[1])).join('');

async function packageFacts(bytes) {
  const zip = await JSZip.loadAsync(bytes);
  const doc = await zip.file('word/document.xml').async('string');
  const styles = zip.file('word/styles.xml') ? await zip.file('word/styles.xml').async('string') : '';
  const numberedStyles = new Set(
    [...styles.matchAll(/<w:style\b[^>]*w:styleId="([^"]+)"[^>]*>([\s\S]*?)<\/w:style>/g)].filter((m) => /<w:numId w:val="[1-9]/.test(m[2])).map((m) => m[1]),
  );
  const listItems = [];
  for (const m of doc.matchAll(/<w:p\b[^>]*>([\s\S]*?)<\/w:p>/g)) {
    const pPr = /<w:pPr>([\s\S]*?)<\/w:pPr>/.exec(m[1])?.[1] ?? '';
    const numId = /<w:numId w:val="(\d+)"/.exec(pPr)?.[1];
    const style = /<w:pStyle w:val="([^"]+)"/.exec(pPr)?.[1];
    const numbered = numId ? numId !== '0' : !!style && numberedStyles.has(style);
    const text = squash(paragraphText(m[1]));
    if (numbered && text) listItems.push(text);
  }
  const sect = /<w:sectPr\b[\s\S]*?<\/w:sectPr>/.exec(doc)?.[0] ?? '';
  const twips = (name) => Number(new RegExp(`<w:pgMar\\b[^>]*w:${name}="(-?\\d+)"`).exec(sect)?.[1] ?? 1440);
  return { listItems, marginTopTw: twips('top'), marginBottomTw: twips('bottom') };
}

/** The first page's lines above the top margin and below the bottom one: LibreOffice's header and footer there. */
function headerFooterLines(pages, facts) {
  const page = pages[0];
  if (!page) return { header: [], footer: [] };
  const perTwip = page.width / ((page.width / 108) * 1440);
  const top = facts.marginTopTw * perTwip;
  const bottom = page.height - facts.marginBottomTw * perTwip;
  const header = [];
  const footer = [];
  for (const line of linesOf(page)) {
    const text = squash(line.pieces.map((p) => p.text).join(''));
    if (!text) continue;
    const mid = line.top + line.height / 2;
    if (mid < top) header.push(text);
    else if (mid > bottom) footer.push(text);
  }
  return { header, footer };
}

/** For each list item, the label LibreOffice drew before its text on the same line. */
function pdfLabels(pages, listItems) {
  const lines = pages.flatMap((page) => linesOf(page).map((l) => squash(l.pieces.map((p) => p.text).join(''))));
  return listItems.map((text) => {
    const start = text.slice(0, 12);
    for (const line of lines) {
      const at = line.indexOf(start);
      if (at >= 0 && at <= 12) return { text, label: labelKey(line.slice(0, at)) };
    }
    return { text, label: undefined };
  });
}

// ---- our view ----

/** What the view shows: bold and italic text (runs joined, '|' between), labels by paragraph text, pictures, spans, header and footer. */
async function viewFacts(browser, url, file) {
  const page = await browser.newPage();
  try {
    await openDocument(page, url, file);
    await page.waitForFunction(() => [...document.querySelectorAll('.ql-word-page img')].every((img) => img.complete));
    return await page.evaluate(() => {
      const root = document.querySelector('.ql-word-page');
      // Text in reading order, list labels (drawn before their paragraph) included.
      const marked = (test) => {
        let out = '';
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const label = node.nodeType === 1 && node.tagName === 'P' ? node.dataset.label : undefined;
          const style = label ? getComputedStyle(node, '::before') : node.nodeType === 3 ? getComputedStyle(node.parentElement) : undefined;
          const text = label ?? (node.nodeType === 3 ? node.data : '');
          if (!style || style.display === 'none' || !text) continue;
          out += test(style) ? text : text.trim() ? '|' : '';
        }
        return out.replace(/\s+/g, '');
      };
      const squash = (s) => s.replace(/\s+/g, '');
      return {
        bold: marked((s) => Number(s.fontWeight) >= 600),
        italic: marked((s) => s.fontStyle === 'italic' || s.fontStyle.startsWith('oblique')),
        paragraphs: [...root.querySelectorAll('.ql-docx-editor p')].map((p) => ({ text: squash(p.textContent), label: p.dataset.label ?? '' })),
        pictures: [...root.querySelectorAll('img')].filter((img) => img.naturalWidth > 0).map((img) => ({ widthPx: img.getBoundingClientRect().width })),
        spans: [...root.querySelectorAll('.ql-docx-editor td')].flatMap((td) => [
          ...(td.colSpan > 1 ? [`ColSpan ${td.colSpan}`] : []),
          ...(td.rowSpan > 1 ? [`RowSpan ${td.rowSpan}`] : []),
        ]),
        header: squash(document.querySelector('.ql-word-header')?.textContent ?? ''),
        footer: squash(document.querySelector('.ql-word-footer')?.textContent ?? ''),
      };
    });
  } finally {
    await page.close();
  }
}

// ---- comparing ----

/** Hits of LibreOffice's items in ours, each of ours used once. */
function matchCounts(theirs, ours, same) {
  const left = [...ours];
  let hit = 0;
  const missed = [];
  for (const item of theirs) {
    const i = left.findIndex((o) => same(item, o));
    if (i >= 0) {
      hit++;
      left.splice(i, 1);
    } else missed.push(item);
  }
  return { hit, total: theirs.length, missed };
}

function compare(lo, view) {
  // A run LibreOffice splits at a line end is found piece by piece in ours.
  const runs = (theirs, ours) => ({ hit: theirs.filter((t) => ours.includes(t)).length, total: theirs.length, missed: theirs.filter((t) => !ours.includes(t)) });
  const ourLabel = (text) => {
    const p = view.paragraphs.find((q) => q.text.startsWith(text.slice(0, 12)));
    return p ? labelKey(p.label) || undefined : undefined;
  };
  const labelled = lo.labels.filter((l) => l.label);
  return {
    bold: runs(lo.bold, view.bold),
    italic: runs(lo.italic, view.italic),
    labels: {
      hit: labelled.filter((l) => ourLabel(l.text) === l.label).length,
      total: labelled.length,
      missed: labelled.filter((l) => ourLabel(l.text) !== l.label).map((l) => `${l.label} ≠ ${ourLabel(l.text) ?? '(none)'} @ ${l.text.slice(0, 10)}`),
    },
    pictures: matchCounts(lo.pictures, view.pictures, (a, b) => Math.abs(a.widthPx - b.widthPx) <= Math.max(2, a.widthPx * 0.1)),
    merges: matchCounts(lo.spans, view.spans, (a, b) => a === b),
    'header/footer': {
      hit: lo.header.filter((t) => view.header.includes(t)).length + lo.footer.filter((t) => view.footer.includes(t)).length,
      total: lo.header.length + lo.footer.length,
      missed: [...lo.header.filter((t) => !view.header.includes(t)), ...lo.footer.filter((t) => !view.footer.includes(t))],
    },
  };
}

/** Our bold (italic) runs LibreOffice does not draw so. */
function extras(ourMarked, theirs) {
  const all = theirs.join('|');
  return ourMarked.split('|').filter((r) => r && !all.includes(r)).length;
}

// QL_BENCH_KEEP=1 measures the inputs and PDFs of the run before again (while working on the view).
let inputs;
if (process.env.QL_BENCH_KEEP === '1') inputs = (await readdir(path.join(work, 'in'))).filter((f) => f.endsWith('.docx')).sort();
else {
  await rm(work, { recursive: true, force: true });
  inputs = await makeInputs(work);
  const tagged = 'pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}}';
  await sofficeIn(work)('--convert-to', tagged, '--outdir', path.join(work, 'pdf'), ...inputs.map((f) => path.join(work, 'in', f)));
}
const port = 20000 + Math.floor(Math.random() * 20000);
const server = await servePage(root, dist, port);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'] });
const KEYS = ['bold', 'italic', 'labels', 'pictures', 'merges', 'header/footer'];
const totals = Object.fromEntries(KEYS.map((k) => [k, [0, 0]]));
const misses = [];
const rows = [];
try {
  for (const name of inputs) {
    const pdf = path.join(work, 'pdf', name.replace(/\.docx$/, '.pdf'));
    const facts = await packageFacts(await readFile(path.join(work, 'in', name)));
    const pages = await pdfText(pdf);
    const lo = {
      bold: markedRuns(pages, 'bold'),
      italic: markedRuns(pages, 'italic'),
      labels: pdfLabels(pages, facts.listItems),
      pictures: await pdfPictures(pdf),
      spans: await pdfSpans(pdf),
      ...headerFooterLines(pages, facts),
    };
    const view = await viewFacts(browser, `http://127.0.0.1:${port}/index.html`, path.join(work, 'in', name));
    const result = compare(lo, view);
    const cells = KEYS.map((k) => {
      totals[k][0] += result[k].hit;
      totals[k][1] += result[k].total;
      for (const m of result[k].missed) misses.push(`${name} ${k}: ${m}`);
      return `${result[k].hit}/${result[k].total}`;
    });
    rows.push([name, ...cells, `${extras(view.bold, lo.bold)}/${extras(view.italic, lo.italic)}`]);
  }
} finally {
  await browser.close();
  server.kill();
}

const shares = KEYS.map((k) => (totals[k][1] ? `${((100 * totals[k][0]) / totals[k][1]).toFixed(1)} %` : '—'));
console.log(`view fidelity: shown as LibreOffice's PDF shows it, per file (${inputs.length} third-party .docx files); hits / items in LibreOffice's rendering`);
console.log(['file'.padEnd(16), ...KEYS.map((k) => k.padStart(14)), 'extra b/i'.padStart(11)].join(''));
for (const row of rows) console.log([row[0].padEnd(16), ...row.slice(1, -1).map((c) => c.padStart(14)), row.at(-1).padStart(11)].join(''));
console.log(['total'.padEnd(16), ...KEYS.map((k) => `${totals[k][0]}/${totals[k][1]}`.padStart(14))].join(''));
console.log(['share'.padEnd(16), ...shares.map((s) => s.padStart(14))].join(''));
console.log(`(extra b/i: runs the view draws bold/italic that LibreOffice's PDF does not mark so, often CJK runs whose bold or slant LibreOffice fakes)`);
if (misses.length) {
  console.log(`\nmisses (${misses.length}${misses.length > 40 ? ', first 40' : ''}):`);
  for (const m of misses.slice(0, 40)) console.log(`  ${m}`);
}
