// PDFium in WebAssembly sees no system fonts: a file that names a Chinese, Japanese or Korean font
// without embedding it would be drawn without those glyphs. This hands PDFium one CJK face (the
// desktop's, served by the host) through its system-font interface; every other font keeps
// PDFium's built-in substitutes.
import type { WrappedPdfiumModule } from '@embedpdf/pdfium';
import { fontTables, type FontTable } from './fontFace';

interface Runtime {
  readonly HEAPU8: Uint8Array<ArrayBuffer>;
  readonly HEAP32: Int32Array;
  addFunction(fn: (...args: number[]) => number | void, signature: string): number;
  UTF8ToString(ptr: number): string;
}

export const SUBSTITUTE_FACE = 'QinglanCJK';
const HANDLE = 1;
// Windows character sets that mean CJK text: Shift-JIS, Hangul, GB2312, Big5.
const CJK_CHARSETS = new Set([128, 129, 134, 136]);
const GB2312 = 134;
// Names of common CJK faces (and the family words in them), for files that name one in a simple
// font with no character set of its own. A name that is not ASCII is a CJK name in practice.
const CJK_NAME =
  /song|hei|kai|fang|ming|yuan|li[_-]?shu|simsun|nsimsun|stsong|stxihei|yahei|msyh|ms[-_\s]?p?gothic|p?mincho|batang|gulim|dotum|gungsuh|noto\s*(sans|serif)\s*cjk|source\s*han|ryumin|kozmin|kozgo|heisei|hysmyeongjo|hygothic|[^\x00-\x7f]/i;

/** True when the font a file names should be drawn with the CJK face. */
export function wantsCjkFace(charset: number, face: string): boolean {
  return CJK_CHARSETS.has(charset) || CJK_NAME.test(face);
}

const installed = new WeakSet<WrappedPdfiumModule>();

/**
 * Makes PDFium draw CJK fonts that files do not embed with the face `load` gives (one TrueType or
 * OpenType face), loaded the first time a page needs it; once per module. Without a face (`load`
 * gives none, or one the engine cannot read) those fonts stay as before.
 */
export function installCjkSubstitute(P: WrappedPdfiumModule, load: () => Uint8Array | undefined): void {
  if (installed.has(P)) return;
  const rt = P.pdfium as unknown as Runtime;
  const name = new TextEncoder().encode(SUBSTITUTE_FACE);
  let loaded: { face: Uint8Array; tables: Map<number, FontTable> } | null | undefined;
  const face = () => {
    if (loaded === undefined) {
      try {
        const bytes = load();
        loaded = bytes ? { face: bytes, tables: new Map(fontTables(bytes).map((t) => [t.tag, t])) } : null;
      } catch {
        loaded = null;
      }
    }
    return loaded;
  };

  // Copies `data` to `buffer` when it fits; PDFium asks once for the size, then for the bytes.
  const give = (data: Uint8Array, buffer: number, size: number) => {
    if (buffer !== 0 && size >= data.length) rt.HEAPU8.set(data, buffer);
    return data.length;
  };
  const nameArg = P.pdfium.wasmExports.malloc(name.length + 1);
  rt.HEAPU8.set(name, nameArg);
  rt.HEAPU8[nameArg + name.length] = 0;

  const callbacks: [(...args: number[]) => number | void, string][] = [
    [() => undefined, 'vi'], // Release: the interface lives as long as the module
    [(_self, mapper) => { for (const charset of CJK_CHARSETS) P.FPDF_AddInstalledFont(mapper, nameArg, charset); }, 'vii'],
    [(_self, _weight, _italic, charset, _pitch, faceName) => (wantsCjkFace(charset, rt.UTF8ToString(faceName)) && face() ? HANDLE : 0), 'iiiiiiii'],
    [(_self, faceName) => (rt.UTF8ToString(faceName) === SUBSTITUTE_FACE && face() ? HANDLE : 0), 'iii'],
    [
      (_self, font, table, buffer, size) => {
        const f = font === HANDLE ? face() : undefined;
        if (!f) return 0;
        if (table === 0) return give(f.face, buffer, size);
        const t = f.tables.get(table >>> 0);
        return t ? give(f.face.subarray(t.offset, t.offset + t.length), buffer, size) : 0;
      },
      'iiiiii',
    ],
    [(_self, font, buffer, size) => (font === HANDLE ? give(new Uint8Array([...name, 0]), buffer, size) : 0), 'iiiii'],
    [(_self, font) => (font === HANDLE ? GB2312 : 0), 'iii'],
    [() => undefined, 'vii'], // DeleteFont: the one face stays
  ];
  // FPDF_SYSFONTINFO: version 1, then its eight function pointers.
  const info = P.pdfium.wasmExports.malloc(4 * (1 + callbacks.length));
  rt.HEAP32[info >> 2] = 1;
  callbacks.forEach(([fn, signature], i) => {
    rt.HEAP32[(info >> 2) + 1 + i] = rt.addFunction(fn, signature);
  });
  P.FPDF_SetSystemFontInfo(info);
  installed.add(P);
}
