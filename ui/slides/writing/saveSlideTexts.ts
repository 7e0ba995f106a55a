// Saves rewritten slide texts in place: each changed text is spliced into the very element it was
// read from, so a slide part changes only inside those elements, and every part that was not
// edited keeps its bytes. Only a text body whose paragraphs were added or removed is written anew.
import { escapeXmlText, findElements, spliceText, stripInvalidXmlChars, type OoxmlPackage, type TextEdit } from '../../ooxml';
import { DRAWINGML_NS, type Slide } from '../model';
import { parseXmlOrNull } from '../reading/xml';
import { rewriteSlidePart } from './writeSlideTexts';

/**
 * The part with `runs[k]` in the DrawingML `t` element numbered `runSources[k]`, for each k whose
 * text differs from `before[k]`; null when the part cannot be read as XML.
 */
export function spliceSlideTexts(
  xml: string,
  runs: readonly string[],
  runSources: readonly number[],
  before: readonly string[],
): string | null {
  const doc = parseXmlOrNull(xml);
  if (!doc) return null;
  let ranges;
  try {
    ranges = findElements(xml, (qname) => qname === 't' || qname.endsWith(':t'));
  } catch {
    return null;
  }
  // Every element named t, in document order, in the parsed document and in the text alike.
  const named = doc.getElementsByTagNameNS('*', 't');
  if (named.length !== ranges.length) return null;
  const drawing: number[] = [];
  for (let j = 0; j < named.length; j++) if (named[j].namespaceURI === DRAWINGML_NS) drawing.push(j);

  const edits: TextEdit[] = [];
  runs.forEach((text, k) => {
    const source = runSources[k];
    if (source === undefined || source < 0 || text === before[k]) return;
    const range = ranges[drawing[source] ?? -1];
    if (!range) return;
    const content = escapeXmlText(stripInvalidXmlChars(text));
    if (range.selfClosing) {
      const slash = xml.lastIndexOf('/', range.openEnd);
      edits.push({ start: range.start, end: range.end, text: `${xml.slice(range.start, slash).trimEnd()}>${content}</${range.qname}>` });
    } else {
      edits.push({ start: range.openEnd, end: xml.lastIndexOf('</', range.end - 1), text: content });
    }
  });
  if (edits.length === 0) return xml;
  try {
    return spliceText(xml, edits);
  } catch {
    return null;
  }
}

/** Diagram texts changed since reading, by the part that keeps each copy: part → [t element number, text]. */
function diagramEdits(slides: readonly Slide[], before: ReadonlyArray<readonly string[] | undefined>): Map<string, Array<[number, string]>> {
  const edits = new Map<string, Array<[number, string]>>();
  const add = (part: string, element: number, text: string) => {
    const list = edits.get(part) ?? [];
    list.push([element, text]);
    edits.set(part, list);
  };
  slides.forEach((slide, i) => {
    for (const [key, target] of Object.entries(slide.diagramRuns ?? {})) {
      const run = Number(key);
      const text = slide.runs[run];
      if (text === undefined || text === before[i]?.[run]) continue;
      add(target.drawing, target.drawingText, text);
      add(target.data, target.dataText, text);
    }
  });
  return edits;
}

/**
 * Writes edited diagram texts into both of each diagram's parts. Every part is spliced before any
 * is replaced, and a part that cannot be written fails the save: one copy changed without the
 * other would leave the file disagreeing with itself.
 */
async function saveDiagramTexts(pkg: OoxmlPackage, slides: readonly Slide[], before: ReadonlyArray<readonly string[] | undefined>): Promise<void> {
  const written = new Map<string, string>();
  for (const [part, edits] of diagramEdits(slides, before)) {
    const xml = pkg.has(part) ? await pkg.text(part) : null;
    const spliced = xml === null ? null : spliceSlideTexts(xml, edits.map(([, text]) => text), edits.map(([element]) => element), []);
    if (spliced === null) throw new Error(`SmartArt 图形的文字无法写回（${part}）`);
    written.set(part, spliced);
  }
  for (const [part, xml] of written) pkg.replace(part, xml);
}

/**
 * The package with every slide's rewritten texts, as bytes. `before[i]` holds slide i's texts as
 * the package has them; slides without changes, and parts that do not parse, are left as they are.
 */
export async function saveSlideTexts(
  pkg: OoxmlPackage,
  slides: readonly Slide[],
  slidePaths: readonly string[],
  before: ReadonlyArray<readonly string[] | undefined>,
): Promise<Uint8Array> {
  for (let i = 0; i < slides.length; i++) {
    const path = slidePaths[i];
    if (path === undefined || !pkg.has(path)) continue;
    const slide = slides[i];
    const original = before[i] ?? [];
    const restructured = slide.shapes.flatMap((shape) => (shape.body?.restructured ? [shape.body] : []));
    const changed = slide.runs.some((text, k) => text !== original[k] && (slide.runSources[k] ?? -1) >= 0);
    if (!changed && restructured.length === 0) continue;
    let xml: string;
    try {
      xml = await pkg.text(path);
    } catch {
      continue;
    }
    const written =
      restructured.length > 0 ? rewriteSlidePart(xml, slide.runs, slide.runSources, restructured) : spliceSlideTexts(xml, slide.runs, slide.runSources, original);
    if (written !== null && written !== xml) pkg.replace(path, written);
  }
  await saveDiagramTexts(pkg, slides, before);
  return pkg.save();
}
