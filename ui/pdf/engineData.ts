// Binary data the PDF engine asks for at run time (image codecs, character maps, the two
// symbol fonts no system has), compiled into the script so that the page stays four files.
// (The glob options must be written out: they are read at build time.)
// Each file is inlined as a data URL and decoded only when the engine first asks for it.
const TABLES: Readonly<Record<string, Readonly<Record<string, () => Promise<string>>>>> = {
  wasmUrl: import.meta.glob<string>('../node_modules/pdfjs-dist/wasm/{openjpeg,jbig2}.wasm', { query: '?url&inline', import: 'default' }),
  standardFontDataUrl: import.meta.glob<string>('../node_modules/pdfjs-dist/standard_fonts/Foxit{Symbol,Dingbats}.pfb', { query: '?url&inline', import: 'default' }),
  cMapUrl: import.meta.glob<string>('../node_modules/pdfjs-dist/cmaps/*.bcmap', { query: '?url&inline', import: 'default' }),
};
const FOLDERS: Readonly<Record<string, string>> = {
  wasmUrl: 'wasm',
  standardFontDataUrl: 'standard_fonts',
  cMapUrl: 'cmaps',
};

function dataUrlBytes(url: string): Uint8Array {
  const binary = atob(url.slice(url.indexOf(',') + 1));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Serves the engine's data requests from the script itself; the engine constructs it with its URL options, which are unused. */
export class InlineBinaryDataFactory {
  async fetch({ kind, filename }: { kind: string; filename: string }): Promise<Uint8Array> {
    // The names come from the document being read: look them up as own keys only.
    const table = Object.hasOwn(TABLES, kind) ? TABLES[kind] : undefined;
    const key = `../node_modules/pdfjs-dist/${FOLDERS[kind]}/${String(filename)}`;
    const load = table && Object.hasOwn(table, key) ? table[key] : undefined;
    if (!load) throw new Error(`内置数据缺失：${String(filename)}`);
    return dataUrlBytes(await load());
  }
}
