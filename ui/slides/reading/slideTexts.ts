import { DRAWINGML_NS, type DiagramRun } from '../model';
import { localElements } from './xml';

/** A slide's replaceable texts and, for each, the DrawingML `t` element of the slide part it came from. */
export interface SlideTexts {
  runs: string[];
  runSources: number[];
  /** Each DrawingML `t` of the part → its position among them; null where texts are thrown away. */
  sourceIndex: ReadonlyMap<Element, number> | null;
  /** Texts that live in a diagram's parts, by index into `runs`. */
  diagramRuns: Record<number, DiagramRun>;
  /** While a diagram's drawing is read: its editable `t` elements and where their copies are. */
  diagramOf?: ReadonlyMap<Element, DiagramRun>;
}

export function slideTexts(doc: Document | null): SlideTexts {
  const sourceIndex = new Map<Element, number>();
  if (doc) {
    const elements = doc.getElementsByTagNameNS(DRAWINGML_NS, 't');
    for (let i = 0; i < elements.length; i++) sourceIndex.set(elements[i], i);
  }
  return { runs: [], runSources: [], sourceIndex, diagramRuns: {} };
}

/** Texts of shapes inherited from layouts and masters never reach a slide. */
export function discardedTexts(): SlideTexts {
  return { runs: [], runSources: [], sourceIndex: null, diagramRuns: {} };
}

/** Appends the text of every `t` below the container, in any namespace; -1 marks one the save must not write. */
export function collectTexts(texts: SlideTexts, container: Element): void {
  for (const t of localElements(container, 't')) {
    texts.runs.push(t.textContent ?? '');
    texts.runSources.push(texts.sourceIndex?.get(t) ?? -1);
    const diagram = texts.diagramOf?.get(t);
    if (diagram) texts.diagramRuns[texts.runs.length - 1] = diagram;
  }
}
