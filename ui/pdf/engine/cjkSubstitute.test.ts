// @vitest-environment node
import { init, type WrappedPdfiumModule } from '@embedpdf/pdfium';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { beforeAll, describe, expect, it } from 'vitest';
import { navigablePdf, simSunPdf } from './builtPdf';
import { installCjkSubstitute, wantsCjkFace } from './cjkSubstitute';
import { fontTables, singleFace } from './fontFace';
import { PdfiumDocument } from './pdfiumDocument';

/** The desktop's CJK face as the host finds it: file and face index from fontconfig. */
function desktopCjkFont(): { bytes: Uint8Array; index: number } | undefined {
  try {
    const [file, index] = execFileSync('fc-match', ['-f', '%{file}\n%{index}', 'serif:lang=zh-cn']).toString().split('\n');
    return { bytes: new Uint8Array(readFileSync(file)), index: Number(index) || 0 };
  } catch {
    return undefined;
  }
}

/** Share of dark pixels in the given part of a page drawn at 1 pixel per point (612 × 792). */
function darkShare(doc: PdfiumDocument, x0: number, y0: number, x1: number, y1: number): number {
  const px = doc.render(0, 612, 792);
  let dark = 0;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) if (px[(y * 612 + x) * 4 + 1] < 128) dark++;
  }
  return dark / ((x1 - x0) * (y1 - y0));
}

let P: WrappedPdfiumModule;
beforeAll(async () => {
  const wasm = createRequire(import.meta.url).resolve('@embedpdf/pdfium/pdfium.wasm');
  P = await init({ wasmBinary: readFileSync(wasm) });
  P.PDFiumExt_Init();
});

describe('a CJK font the file names but does not embed', () => {
  it('is drawn with the desktop’s CJK face once it is handed to the engine', () => {
    const font = desktopCjkFont();
    expect(font, 'fontconfig finds no Chinese font (fonts-noto-cjk)').toBeDefined();
    // Text box in pixels from the top: y from 792 − 700 to 792 − 600.
    const before = PdfiumDocument.open(P, simSunPdf(), '');
    expect(darkShare(before, 72, 92, 472, 192)).toBeLessThan(0.01);
    before.close();

    // The face is loaded only when a page first needs it, and once.
    let loads = 0;
    installCjkSubstitute(P, () => (loads++, singleFace(font!.bytes, font!.index)));
    const latin = PdfiumDocument.open(P, navigablePdf(), '');
    latin.render(0, 612, 792);
    latin.close();
    expect(loads).toBe(0);
    for (let i = 0; i < 2; i++) {
      const after = PdfiumDocument.open(P, simSunPdf(), '');
      expect(darkShare(after, 72, 92, 472, 192)).toBeGreaterThan(0.05);
      expect(darkShare(after, 72, 300, 472, 700)).toBe(0);
      after.close();
    }
    expect(loads).toBe(1);
  });

  it.each([
    [134, 'Anything', true],
    [0, 'SimSun', true],
    [0, '\xcb\xce\xcc\xe5', true], // 宋体 in GBK, as some files name it
    [0, 'Helvetica', false],
    [0, 'TimesNewRomanPSMT', false],
    [0, 'CenturyGothic', false],
    [0, 'MS-Gothic', true],
  ])('charset %i, name %s: CJK face %s', (charset, name, wanted) => {
    expect(wantsCjkFace(charset, name)).toBe(wanted);
  });
});

describe('font files', () => {
  it('cut one face out of a collection, tables intact, and refuse what is not a font', () => {
    // A collection of two faces sharing one table, built by hand.
    const table = [1, 2, 3, 4, 5];
    const ttc = new Uint8Array(64);
    const v = new DataView(ttc.buffer);
    v.setUint32(0, 0x74746366);
    v.setUint32(8, 2);
    v.setUint32(12, 20);
    v.setUint32(16, 20);
    v.setUint32(20, 0x00010000);
    v.setUint16(24, 1);
    v.setUint32(32, 0x676c7966); // glyf
    v.setUint32(40, 56);
    v.setUint32(44, table.length);
    ttc.set(table, 56);
    const face = singleFace(ttc, 1);
    expect(fontTables(face)).toEqual([{ tag: 0x676c7966, offset: 28, length: 5 }]);
    expect([...face.subarray(28, 33)]).toEqual(table);
    expect(face.length % 4).toBe(0);
    expect(singleFace(face)).toBe(face);
    expect(() => singleFace(new Uint8Array([0x25, 0x50, 0x44, 0x46, 0, 0, 0, 0]))).toThrow();
    expect(() => singleFace(ttc.subarray(0, 40), 1)).toThrow();
  });
});
