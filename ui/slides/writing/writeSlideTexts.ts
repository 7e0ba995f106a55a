// Writes rewritten slide texts back into the package: each text goes into the very element it was
// read from, so elements the reading skipped keep theirs, and nothing else in the package changes.
import type JSZip from 'jszip';
import { DRAWINGML_NS, type Slide } from './model';
import { parseXmlOrNull } from './xml';

// Characters XML 1.0 cannot hold (controls, lone surrogates, U+FFFE/U+FFFF): written out they
// would leave a part no reader accepts, so they are dropped from a rewritten text.
const NOT_XML_CHAR = /[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu;

const XML_DECLARATION = /^\uFEFF?\s*(<\?xml[^?]*\?>)/;

/**
 * A slide part with its texts put back: `runs[k]` becomes the whole text of the DrawingML `t`
 * element numbered `runSources[k]` (document order, counted from 0). Elements no entry points at
 * keep their text. Null when the part does not parse: it is then left as it is.
 */
export function rewriteSlidePart(xml: string, runs: readonly string[], runSources: readonly number[]): string | null {
  const doc = parseXmlOrNull(xml);
  if (!doc) return null;
  const elements = doc.getElementsByTagNameNS(DRAWINGML_NS, 't');
  runs.forEach((text, k) => {
    const source = runSources[k];
    const element = source !== undefined && source >= 0 ? elements[source] : undefined;
    if (element) element.replaceChildren(doc.createTextNode(text.replace(NOT_XML_CHAR, '')));
  });
  const written = new XMLSerializer().serializeToString(doc);
  // The serialiser leaves out the declaration (standalone="yes" in Office parts); keep the part's own.
  const declaration = XML_DECLARATION.exec(xml)?.[1];
  return declaration && !written.startsWith('<?xml') ? `${declaration}\n${written}` : written;
}

/**
 * Puts every slide's texts into its part in `zip` (kept there for the next save) and writes the
 * whole package, every entry stored. A slide read from no part, or whose part is gone, is skipped.
 */
export async function packWithSlideTexts(zip: JSZip, slides: readonly Slide[], slidePaths: readonly string[]): Promise<Uint8Array> {
  for (let i = 0; i < slides.length; i++) {
    const path = slidePaths[i];
    const entry = path === undefined ? null : zip.file(path);
    if (!entry) continue;
    const rewritten = rewriteSlidePart(await entry.async('string'), slides[i].runs, slides[i].runSources);
    // Untouched, not put back: its bytes may not even be text.
    if (rewritten !== null) zip.file(entry.name, rewritten);
  }
  return zip.generateAsync({ type: 'uint8array', compression: 'STORE' });
}
