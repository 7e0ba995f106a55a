// Fidelity of the page's PDF engine (PDFium, the same WebAssembly build the page ships) against
// poppler: every page of the corpus drawn by both at 96 dpi, compared as grey levels (0–255).
// Prints one line per page (file, page, mean absolute grey difference, PDFium ms, pdftoppm ms),
// then the median and the worst page.
// usage: node 60-pdf-fidelity.mjs CORPUS_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

const root = process.env.QL_ROOT;
const require = createRequire(path.join(root, 'ui', 'package.json'));
const { init } = await import(require.resolve('@embedpdf/pdfium'));
const P = await init({ wasmBinary: readFileSync(require.resolve('@embedpdf/pdfium/pdfium.wasm')) });
P.PDFiumExt_Init();
const heap = () => P.pdfium.HEAPU8;

const DPI = 96;
const corpus = process.argv[2];
const tmp = mkdtempSync(path.join(tmpdir(), 'ql-fidelity-'));

function popplerGrey(file, n) {
  const out = path.join(tmp, 'p');
  const t0 = performance.now();
  execFileSync('pdftoppm', ['-r', String(DPI), '-f', String(n), '-l', String(n), '-singlefile', '-gray', file, out]);
  const ms = performance.now() - t0;
  const pgm = readFileSync(`${out}.pgm`);
  const m = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.subarray(0, 40).toString('latin1'));
  return { w: Number(m[1]), h: Number(m[2]), grey: pgm.subarray(m[0].length), ms };
}

function pdfiumGrey(doc, i) {
  const page = P.FPDF_LoadPage(doc, i);
  const w = Math.round((P.FPDF_GetPageWidthF(page) * DPI) / 72);
  const h = Math.round((P.FPDF_GetPageHeightF(page) * DPI) / 72);
  const t0 = performance.now();
  const bmp = P.FPDFBitmap_CreateEx(w, h, 4, 0, 0);
  P.FPDFBitmap_FillRect(bmp, 0, 0, w, h, 0xffffffff);
  P.FPDF_RenderPageBitmap(bmp, page, 0, 0, w, h, 0, 0x01 | 0x10);
  const ms = performance.now() - t0;
  const buf = P.FPDFBitmap_GetBuffer(bmp);
  const px = heap().subarray(buf, buf + w * h * 4);
  const grey = new Uint8Array(w * h);
  for (let k = 0; k < w * h; k++) grey[k] = Math.round(0.299 * px[k * 4] + 0.587 * px[k * 4 + 1] + 0.114 * px[k * 4 + 2]);
  P.FPDFBitmap_Destroy(bmp);
  P.FPDF_ClosePage(page);
  return { w, h, grey, ms };
}

const rows = [];
for (const name of readdirSync(corpus).filter((f) => f.endsWith('.pdf')).sort()) {
  const file = path.join(corpus, name);
  const bytes = readFileSync(file);
  const ptr = P.pdfium.wasmExports.malloc(bytes.length);
  heap().set(bytes, ptr);
  const doc = P.FPDF_LoadMemDocument(ptr, bytes.length, '');
  if (!doc) continue;
  const pages = P.FPDF_GetPageCount(doc);
  for (let i = 0; i < pages; i++) {
    const a = pdfiumGrey(doc, i);
    const b = popplerGrey(file, i + 1);
    const w = Math.min(a.w, b.w);
    const h = Math.min(a.h, b.h);
    let sum = 0;
    for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) sum += Math.abs(a.grey[y * a.w + x] - b.grey[y * b.w + x]);
    const diff = sum / (w * h);
    rows.push({ name, page: i + 1, diff, pdfium: a.ms, poppler: b.ms });
    console.log(`${name.padEnd(32)} ${String(i + 1).padStart(3)} ${diff.toFixed(2).padStart(7)} ${a.ms.toFixed(0).padStart(6)} ${b.ms.toFixed(0).padStart(6)}`);
  }
  P.FPDF_CloseDocument(doc);
  P.pdfium.wasmExports.free(ptr);
}
const sorted = rows.map((r) => r.diff).sort((x, y) => x - y);
const worst = rows.reduce((w, r) => (r.diff > w.diff ? r : w), rows[0]);
console.log(`pages ${rows.length}, median grey difference ${sorted[Math.floor(sorted.length / 2)].toFixed(2)}, ` +
  `worst ${worst.diff.toFixed(2)} (${worst.name} p. ${worst.page}), pages above 25: ${rows.filter((r) => r.diff > 25).length}`);
const heaviest = rows.reduce((w, r) => (r.poppler > w.poppler ? r : w), rows[0]);
console.log(`heaviest ${heaviest.name} ${heaviest.page}`);
