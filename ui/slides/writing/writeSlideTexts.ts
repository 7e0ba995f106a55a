// Writes rewritten slide texts back into the package: each text goes into the very element it was
// read from, so elements the reading skipped keep theirs, and nothing else in the package changes.
import { DRAWINGML_NS, type TextBody } from '../model';
import { parseXmlOrNull } from '../reading/xml';

// Characters XML 1.0 cannot hold (controls, lone surrogates, U+FFFE/U+FFFF): written out they
// would leave a part no reader accepts, so they are dropped from a rewritten text.
const NOT_XML_CHAR = /[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu;

const clean = (text: string) => text.replace(NOT_XML_CHAR, '');

function childNamed(element: Element | null, name: string): Element | null {
  if (!element) return null;
  for (const child of element.children) if (child.localName === name) return child;
  return null;
}

/**
 * Writes a text body's paragraphs anew: each paragraph copies the paragraph its first run came
 * from (its properties and end properties), each run copies the run element it came from or was
 * split off, with its text.
 */
function rebuildBody(doc: Document, elements: readonly Element[], body: TextBody, runs: readonly string[], runSources: readonly number[]): void {
  const elementOf = (run: number) => {
    const source = runSources[run];
    return source !== undefined && source >= 0 ? elements[source] : undefined;
  };
  const anyElement = body.paragraphs.flatMap((p) => p.runs).map((r) => elementOf(r.source ?? r.run)).find(Boolean);
  const txBody = anyElement ? ancestorNamed(anyElement, 'txBody') : null;
  if (!anyElement || !txBody) return;
  const oldParagraphs = Array.from(txBody.children).filter((c) => c.localName === 'p');
  if (oldParagraphs.length === 0) return;
  let lastTemplate = oldParagraphs[0];
  const written: Element[] = [];
  for (const paragraph of body.paragraphs) {
    const first = paragraph.runs.map((r) => elementOf(r.source ?? r.run)).find(Boolean);
    const template = (first && ancestorNamed(first, 'p')) ?? lastTemplate;
    lastTemplate = template;
    const p = template.cloneNode(false) as Element;
    const pPr = childNamed(template, 'pPr');
    if (pPr) p.append(pPr.cloneNode(true));
    for (const run of paragraph.runs) {
      const t = elementOf(run.source ?? run.run);
      const r = t?.parentElement;
      if (!t || !r) continue;
      const copy = r.cloneNode(true) as Element;
      const copyT = childNamed(copy, 't');
      copyT?.replaceChildren(doc.createTextNode(clean(runs[run.run] ?? run.text)));
      p.append(copy);
    }
    const end = childNamed(template, 'endParaRPr');
    if (end) p.append(end.cloneNode(true));
    written.push(p);
  }
  const anchor = oldParagraphs[0];
  for (const p of written) txBody.insertBefore(p, anchor);
  for (const p of oldParagraphs) p.remove();
}

function ancestorNamed(element: Element, name: string): Element | null {
  for (let at: Element | null = element.parentElement; at; at = at.parentElement) if (at.localName === name) return at;
  return null;
}

const XML_DECLARATION = /^\uFEFF?\s*(<\?xml[^?]*\?>)/;

/**
 * A slide part with its texts put back: `runs[k]` becomes the whole text of the DrawingML `t`
 * element numbered `runSources[k]` (document order, counted from 0). Elements no entry points at
 * keep their text. Null when the part does not parse: it is then left as it is.
 */
export function rewriteSlidePart(
  xml: string,
  runs: readonly string[],
  runSources: readonly number[],
  restructured: readonly TextBody[] = [],
): string | null {
  const doc = parseXmlOrNull(xml);
  if (!doc) return null;
  const elements = Array.from(doc.getElementsByTagNameNS(DRAWINGML_NS, 't'));
  // Restructured bodies are rebuilt from the elements as read, before any text changes.
  for (const body of restructured) rebuildBody(doc, elements, body, runs, runSources);
  runs.forEach((text, k) => {
    const source = runSources[k];
    const element = source !== undefined && source >= 0 ? elements[source] : undefined;
    if (element) element.replaceChildren(doc.createTextNode(clean(text)));
  });
  const written = new XMLSerializer().serializeToString(doc);
  // The serialiser leaves out the declaration (standalone="yes" in Office parts); keep the part's own.
  const declaration = XML_DECLARATION.exec(xml)?.[1];
  return declaration && !written.startsWith('<?xml') ? `${declaration}\n${written}` : written;
}
