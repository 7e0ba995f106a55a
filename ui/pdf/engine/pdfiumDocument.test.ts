// @vitest-environment node
import { init, type WrappedPdfiumModule } from '@embedpdf/pdfium';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { rangeText } from '../layout/textSelection';
import { EXTERNAL_URL, navigablePdf } from './builtPdf';
import { OpenError, PdfiumDocument } from './pdfiumDocument';

let P: WrappedPdfiumModule;
beforeAll(async () => {
  const wasm = createRequire(import.meta.url).resolve('@embedpdf/pdfium/pdfium.wasm');
  P = await init({ wasmBinary: readFileSync(wasm) });
  P.PDFiumExt_Init();
});

const fixture = (name: string) => new Uint8Array(readFileSync(path.join(import.meta.dirname, '../fixtures', name)));
const open = (bytes: Uint8Array, password = '') => PdfiumDocument.open(P, bytes, password);

function tempFile(bytes: Uint8Array): string {
  const file = path.join(mkdtempSync(path.join(tmpdir(), 'ql-pdfium-')), 'saved.pdf');
  writeFileSync(file, bytes);
  return file;
}

/** qpdf's own reading of the saved file: every annotation's subtype, rectangle and contents. */
function qpdfAnnotations(file: string, password?: string) {
  const args = ['--json', '--json-key=pages', '--json-key=qpdf', ...(password ? [`--password=${password}`] : []), file];
  const json = JSON.parse(execFileSync('qpdf', args).toString()) as {
    pages: { object: string }[];
    qpdf: [unknown, Record<string, { value: Record<string, unknown> }>];
  };
  const objects = json.qpdf[1];
  return json.pages.flatMap((p, page) => {
    let annots = objects[`obj:${p.object}`].value['/Annots'] ?? [];
    if (typeof annots === 'string') annots = objects[`obj:${annots}`].value;
    return (annots as string[]).map((ref) => {
      const dict = objects[`obj:${ref}`].value;
      return { page, subtype: dict['/Subtype'], rect: dict['/Rect'] as number[], contents: dict['/Contents'] };
    });
  });
}

describe('reading', () => {
  it('gives sizes, text, links, outline and the annotations already in a file', () => {
    const doc = open(navigablePdf());
    expect(doc.pages).toEqual([{ width: 612, height: 792 }, { width: 612, height: 792 }]);
    const text = doc.text(0);
    expect(rangeText(text, 0, text.chars.length - 1)).toContain('Hello PDF world');
    const links = doc.links(0);
    expect(links.map((l) => l.dest?.page ?? l.url)).toEqual([1, EXTERNAL_URL]);
    expect(links[0].box.y).toBeCloseTo(1 - 630 / 792, 2);
    const outline = doc.outline();
    expect(outline).toMatchObject([{ title: 'Chapter One', dest: { page: 1 }, children: [{ title: 'Section Start', dest: { page: 0 } }] }]);
    expect(outline[0].dest?.y).toBeCloseTo(1 - 400 / 792, 2);
    expect(doc.annotations(0)).toMatchObject([{ kind: 'note', subtype: 'Text', contents: 'Existing note', author: 'Reviewer' }]);
    doc.close();
  });

  it('copies Chinese and Latin text without spaces between Chinese characters', () => {
    const doc = open(fixture('three-pages.pdf'));
    const t = doc.text(0);
    expect(rangeText(t, 0, t.chars.length - 1).trim()).toBe('第一页 Page one');
    doc.close();
  });

  it('finds every match on a page, case ignored, with its boxes', () => {
    const doc = open(navigablePdf());
    const hits = [0, 1].flatMap((i) => doc.find(i, 'PAGE'));
    expect(hits.map((h) => h.page)).toEqual([0, 1]);
    for (const h of hits) expect(h.boxes[0].w).toBeGreaterThan(0.02);
    doc.close();
  });

  it('draws a page on white at the asked size', () => {
    const doc = open(fixture('turned.pdf'));
    const [w, h] = [Math.round(doc.pages[1].width), Math.round(doc.pages[1].height)];
    expect(w).toBeGreaterThan(h); // a quarter turn
    const rgba = doc.render(1, w, h);
    expect(rgba.length).toBe(w * h * 4);
    expect([...rgba.subarray(0, 4)]).toEqual([255, 255, 255, 255]);
    doc.close();
  });
});

describe('passwords', () => {
  it.each([
    ['user-password.pdf', '', 'password'],
    ['user-password.pdf', 'wrong', 'password'],
    ['user-password.pdf', 'secret', 3],
    ['owner-only.pdf', '', 3],
    ['three-pages.fodt', '', 'format'],
  ])('%s with "%s"', (name, password, expected) => {
    try {
      const doc = open(fixture(name), password);
      expect(doc.pageCount).toBe(expected);
      doc.close();
    } catch (e) {
      expect(e).toBeInstanceOf(OpenError);
      expect((e as OpenError).reason).toBe(expected);
    }
  });
});

describe('annotations saved as an incremental update', () => {
  it('appends highlight, note and ink objects after the original bytes; qpdf and poppler read them', () => {
    const original = navigablePdf();
    const doc = open(original);
    doc.create({ kind: 'highlight', page: 0, quads: [{ x: 0.1, y: 0.1, w: 0.4, h: 0.04 }, { x: 0.1, y: 0.15, w: 0.2, h: 0.04 }] });
    doc.create({ kind: 'note', page: 1, at: { x: 0.5, y: 0.5 }, contents: '请核对这一段' });
    doc.create({ kind: 'ink', page: 1, strokes: [[{ x: 0.2, y: 0.8 }, { x: 0.3, y: 0.7 }, { x: 0.4, y: 0.8 }]] });
    const existing = doc.annotations(0).find((a) => a.kind === 'note')!;
    doc.setContents(existing.id, 0, '已修改的批注');
    expect(doc.edited).toBe(true);
    const saved = doc.save();
    doc.close();

    expect(Buffer.from(saved.subarray(0, original.length)).equals(Buffer.from(original))).toBe(true);
    const file = tempFile(saved);
    execFileSync('qpdf', ['--check', file]);
    const annots = qpdfAnnotations(file).filter((a) => a.subtype !== '/Link');
    expect(annots.map((a) => [a.page, a.subtype, a.contents])).toEqual([
      [0, '/Text', 'u:已修改的批注'],
      [0, '/Highlight', undefined],
      [1, '/Text', 'u:请核对这一段'],
      [1, '/Ink', undefined],
    ]);
    const highlight = annots[1].rect;
    expect(highlight[0]).toBeCloseTo(0.1 * 612, 0);
    expect(highlight[3]).toBeCloseTo(792 - 0.1 * 792, 0);
    expect(execFileSync('pdfinfo', [file]).toString()).toMatch(/Pages:\s+2/);
    // Poppler draws the highlight from its appearance stream: yellow inside its rectangle.
    const out = path.join(path.dirname(file), 'p');
    execFileSync('pdftoppm', ['-r', '36', '-f', '1', '-l', '1', '-singlefile', file, out]);
    const ppm = readFileSync(`${out}.ppm`);
    const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString('latin1'))!;
    const width = Number(header[1]);
    const at = (fx: number, fy: number) => {
      const i = header[0].length + (Math.floor(fy * Number(header[2])) * width + Math.floor(fx * width)) * 3;
      return [...ppm.subarray(i, i + 3)];
    };
    const [r, g, b] = at(0.45, 0.12);
    expect(r > 200 && g > 180 && b < 160).toBe(true);

    // The engine reads its own result back, and a removal is saved too.
    const again = open(saved);
    expect(again.annotations(1).map((a) => [a.kind, a.contents])).toEqual([
      ['note', '请核对这一段'],
      ['ink', ''],
    ]);
    again.remove(again.annotations(1)[0].id, 1);
    const smaller = again.save();
    expect(Buffer.from(smaller.subarray(0, saved.length)).equals(Buffer.from(saved))).toBe(true);
    expect(open(smaller).annotations(1).map((a) => a.kind)).toEqual(['ink']);
    again.close();
  });

  it('writes only what the edit changed, not the page content and fonts read on the way', () => {
    const original = fixture('three-pages.pdf');
    const doc = open(original);
    doc.create({ kind: 'note', page: 1, at: { x: 0.5, y: 0.5 }, contents: '一条批注' });
    const saved = doc.save();
    doc.close();
    const update = Buffer.from(saved.subarray(original.length)).toString('latin1');
    expect(update).not.toMatch(/\/Length1|\/FontFile/);
    expect(saved.length - original.length).toBeLessThan(4096);
    execFileSync('qpdf', ['--check', tempFile(saved)]);
    expect(open(saved).annotations(1).map((a) => a.contents)).toEqual(['一条批注']);
  });

  it('keeps a password-protected file protected', () => {
    const original = fixture('user-password.pdf');
    const doc = open(original, 'secret');
    doc.create({ kind: 'note', page: 0, at: { x: 0.3, y: 0.3 }, contents: '加密文件中的批注' });
    const saved = doc.save();
    doc.close();
    expect(Buffer.from(saved.subarray(0, original.length)).equals(Buffer.from(original))).toBe(true);
    expect(() => open(saved)).toThrow(OpenError);
    const reopened = open(saved, 'secret');
    expect(reopened.annotations(0).map((a) => a.contents)).toEqual(['加密文件中的批注']);
    reopened.close();
    const file = tempFile(saved);
    execFileSync('qpdf', ['--check', '--password=secret', file]);
    expect(qpdfAnnotations(file, 'secret').map((a) => a.contents)).toEqual(['u:加密文件中的批注']);
  });
});
