// @vitest-environment node
import { init, type WrappedPdfiumModule } from '@embedpdf/pdfium';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { beforeAll, expect, it } from 'vitest';
import { PdfiumDocument } from './pdfiumDocument';
import { warmUp, warmUpPdf } from './warmUp';

let P: WrappedPdfiumModule;
beforeAll(async () => {
  P = await init({ wasmBinary: readFileSync(createRequire(import.meta.url).resolve('@embedpdf/pdfium/pdfium.wasm')) });
  P.PDFiumExt_Init();
});

it('the warm-up page reads and draws everything it is made of: both fonts and all three pictures', async () => {
  const doc = PdfiumDocument.open(P, await warmUpPdf());
  try {
    const text = doc.text(0).chars.join('');
    expect(text.match(/The quick brown fox jumps over the lazy dog, 0123456789/g)).toHaveLength(30);
    const [w, h] = [612, 792];
    const pixels = doc.render(0, w, h);
    // Share of non-white pixels in a box given in points from the page's bottom left.
    const inked = (x: number, y: number, size: number) => {
      let ink = 0;
      for (let py = h - y - size; py < h - y; py++)
        for (let px = x; px < x + size; px++) if (pixels[(py * w + px) * 4] + pixels[(py * w + px) * 4 + 1] + pixels[(py * w + px) * 4 + 2] < 740) ink++;
      return ink / (size * size);
    };
    for (const x of [36, 226, 416]) expect(inked(x + 5, 45, 170), `picture at ${x}`).toBeGreaterThan(0.5);
    // The lines set in the embedded TrueType face are drawn with it, as the built-in face's are.
    expect(inked(36, 600, 20)).toBeGreaterThan(0.05);
    expect(embeddedFonts(await warmUpPdf())).toEqual(['DejaVuSerif']);
  } finally {
    doc.close();
  }
});

/** Base names of the embedded fonts the page's text objects use. */
function embeddedFonts(bytes: Uint8Array): string[] {
  const data = P.pdfium.wasmExports.malloc(bytes.length);
  (P.pdfium as unknown as { HEAPU8: Uint8Array }).HEAPU8.set(bytes, data);
  const doc = P.FPDF_LoadMemDocument(data, bytes.length, '');
  const page = P.FPDF_LoadPage(doc, 0);
  const names = new Set<string>();
  const buffer = P.pdfium.wasmExports.malloc(256);
  for (let i = 0; i < P.FPDFPage_CountObjects(page); i++) {
    const font = P.FPDFTextObj_GetFont(P.FPDFPage_GetObject(page, i));
    if (font && P.FPDFFont_GetIsEmbedded(font)) {
      const n = P.FPDFFont_GetBaseFontName(font, buffer, 256);
      names.add(P.pdfium.UTF8ToString(buffer, n));
    }
  }
  P.pdfium.wasmExports.free(buffer);
  P.FPDF_ClosePage(page);
  P.FPDF_CloseDocument(doc);
  P.pdfium.wasmExports.free(data);
  return [...names];
}

it('warming up stops at once when real work is waiting', async () => {
  let asked = 0;
  await warmUp(P, () => ++asked > 1);
  expect(asked).toBeLessThanOrEqual(3);
});
