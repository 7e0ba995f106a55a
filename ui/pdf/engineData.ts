// Binary data the PDF engine asks for at run time (image codecs, character maps, the two
// symbol fonts no system has). It is compiled into the engine's worker, which alone reads it,
// so the page stays four files and the interface script carries none of it.
// (The glob options must be written out: they are read at build time.)
// Each file is inlined as a data URL and decoded only when the engine first asks for it.
import { ENGINE_DATA_URL } from './engineDataUrl';

const FILES: Readonly<Record<string, () => Promise<string>>> = {
  ...import.meta.glob<string>('../node_modules/pdfjs-dist/wasm/{openjpeg,jbig2}.wasm', { query: '?url&inline', import: 'default' }),
  ...import.meta.glob<string>('../node_modules/pdfjs-dist/standard_fonts/Foxit{Symbol,Dingbats}.pfb', { query: '?url&inline', import: 'default' }),
  ...import.meta.glob<string>('../node_modules/pdfjs-dist/cmaps/*.bcmap', { query: '?url&inline', import: 'default' }),
};

function dataUrlBytes(url: string): Uint8Array<ArrayBuffer> {
  const binary = atob(url.slice(url.indexOf(',') + 1));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The bytes for one of the engine's data addresses ("cmaps/GB-H.bcmap"), or nothing when there is no such file. */
export async function engineDataFile(url: string): Promise<Uint8Array<ArrayBuffer> | undefined> {
  if (!url.startsWith(ENGINE_DATA_URL)) return undefined;
  // The names come from the document being read: look them up as own keys only.
  const key = `../node_modules/pdfjs-dist/${url.slice(ENGINE_DATA_URL.length)}`;
  const load = Object.hasOwn(FILES, key) ? FILES[key] : undefined;
  return load ? dataUrlBytes(await load()) : undefined;
}

/**
 * A fetch that answers the engine's data addresses from the files above and passes every other
 * request on. A name without a file is a 404, which the engine reports like a missing download.
 */
export function withEngineData(fetch: typeof globalThis.fetch): typeof globalThis.fetch {
  return async (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (!url.startsWith(ENGINE_DATA_URL)) return fetch(input, init);
    const bytes = await engineDataFile(url);
    return bytes ? new Response(bytes) : new Response(null, { status: 404, statusText: 'Not Found' });
  };
}
