// A SmartArt diagram keeps each text twice: in its data part (the point the user typed it into)
// and in its drawing part (the shape that shows it). A drawn text may be edited only where both
// copies are found and agree, so that a save can change them together.
import { DRAWINGML_NS, type DiagramRun } from '../model';

const DIAGRAM_NS = 'http://schemas.openxmlformats.org/drawingml/2006/diagram';

/** A diagram's drawn texts that may be edited: each drawing `t` → where it and its data copy are. */
export type DiagramTextPairs = Map<Element, DiagramRun>;

function drawingTexts(root: Element): Element[] {
  return Array.from(root.getElementsByTagNameNS(DRAWINGML_NS, 't'));
}

function positions(doc: Document): Map<Element, number> {
  const index = new Map<Element, number>();
  const all = doc.getElementsByTagNameNS(DRAWINGML_NS, 't');
  for (let i = 0; i < all.length; i++) index.set(all[i], i);
  return index;
}

/** The points a shape's model id shows: through `presOf` connections in source order, else the point it is presented for. */
function sourcesOf(modelId: string, presOf: ReadonlyMap<string, Array<[number, string]>>, points: ReadonlyMap<string, Element>): string[] {
  const linked = presOf.get(modelId);
  if (linked) return linked.sort((a, b) => a[0] - b[0]).map(([, id]) => id);
  const point = points.get(modelId);
  if (!point) return [];
  if (point.getAttribute('type') !== 'pres') return [modelId];
  const prSet = Array.from(point.children).find((c) => c.localName === 'prSet');
  const assoc = prSet?.getAttribute('presAssocID');
  return assoc ? [assoc] : [];
}

/**
 * Pairs each text of the drawing's shapes with the same text in the data part. A shape is paired
 * only when its texts and its points' texts are the same in number and in content, one for one;
 * any other shape stays read-only.
 */
export function pairDiagramTexts(data: Document, drawing: Document, dataPath: string, drawingPath: string): DiagramTextPairs {
  const pairs: DiagramTextPairs = new Map();
  const points = new Map<string, Element>();
  for (const pt of data.getElementsByTagNameNS(DIAGRAM_NS, 'pt')) {
    const id = pt.getAttribute('modelId');
    if (id) points.set(id, pt);
  }
  const presOf = new Map<string, Array<[number, string]>>();
  for (const cxn of data.getElementsByTagNameNS(DIAGRAM_NS, 'cxn')) {
    if (cxn.getAttribute('type') !== 'presOf') continue;
    const dest = cxn.getAttribute('destId');
    const src = cxn.getAttribute('srcId');
    if (!dest || !src) continue;
    const list = presOf.get(dest) ?? [];
    list.push([Number(cxn.getAttribute('srcOrd')) || 0, src]);
    presOf.set(dest, list);
  }
  const dataIndex = positions(data);
  const drawingIndex = positions(drawing);
  const candidates: Array<[Element[], Element[]]> = [];
  const uses = new Map<Element, number>();

  for (const sp of drawing.getElementsByTagNameNS('*', 'sp')) {
    const modelId = sp.getAttribute('modelId');
    const txBody = Array.from(sp.children).find((c) => c.localName === 'txBody');
    if (!modelId || !txBody) continue;
    const shown = drawingTexts(txBody);
    const stored: Element[] = [];
    for (const id of sourcesOf(modelId, presOf, points)) {
      const body = Array.from(points.get(id)?.children ?? []).find((c) => c.localName === 't' && c.namespaceURI === DIAGRAM_NS);
      if (body) stored.push(...drawingTexts(body));
    }
    if (shown.length === 0 || shown.length !== stored.length) continue;
    if (stored.some((t, k) => (t.textContent ?? '') !== (shown[k].textContent ?? ''))) continue;
    candidates.push([shown, stored]);
    for (const t of stored) uses.set(t, (uses.get(t) ?? 0) + 1);
  }
  // A data text two shapes show would need both rewritten with it: such shapes stay read-only.
  for (const [shown, stored] of candidates) {
    if (stored.some((t) => uses.get(t) !== 1)) continue;
    shown.forEach((t, k) => {
      pairs.set(t, { drawing: drawingPath, drawingText: drawingIndex.get(t)!, data: dataPath, dataText: dataIndex.get(stored[k])! });
    });
  }
  return pairs;
}
