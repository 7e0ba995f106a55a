// What is marked on each page over its raster: annotations (and the one selected), selected text,
// find hits near the view (the current one apart), and what the pointer is drawing. Pure.
import type { AnnotationInfo, Box, FindHit, PageText } from '../engine/types';
import { charNear, rangeBoxes } from '../layout/textSelection';
import { EMPTY_OVERLAY, type PageOverlay } from './PageView';
import { spanBox, type Drag } from './usePagePointer';

export interface OverlayInputs {
  readonly annotations: readonly AnnotationInfo[];
  readonly selectedAnnotation?: string;
  /** The selected characters page by page, with each page's text. */
  readonly selected: readonly { page: number; from: number; to: number; text: PageText }[];
  readonly hits: readonly FindHit[];
  readonly currentHit: number;
  /** Pages in view; hits further than one page away are not marked. */
  readonly first: number;
  readonly last: number;
  readonly drag: Drag | null;
  textOf(page: number): PageText | undefined;
}

export function pageOverlays(o: OverlayInputs): Map<number, PageOverlay> {
  const map = new Map<number, PageOverlay>();
  const get = (page: number): PageOverlay => map.get(page) ?? { ...EMPTY_OVERLAY };
  const put = (page: number, patch: Partial<PageOverlay>) => map.set(page, { ...get(page), ...patch });
  for (const a of o.annotations) put(a.page, { annotations: [...get(a.page).annotations, a] });
  if (o.selectedAnnotation) for (const [page] of map) put(page, { selectedAnnotation: o.selectedAnnotation });
  for (const r of o.selected) put(r.page, { selection: rangeBoxes(r.text, r.from, r.to) });
  const byPage = new Map<number, Box[]>();
  o.hits.forEach((h, i) => {
    if (h.page < o.first - 1 || h.page > o.last + 1) return;
    if (i === o.currentHit) put(h.page, { currentHit: h.boxes });
    else byPage.set(h.page, [...(byPage.get(h.page) ?? []), ...h.boxes]);
  });
  for (const [page, boxes] of byPage) put(page, { hits: boxes });
  const drag = o.drag;
  if (drag?.kind === 'highlight') {
    const t = o.textOf(drag.page);
    const focus = t && drag.anchor !== undefined ? charNear(t, drag.end) : undefined;
    if (t && drag.anchor !== undefined && focus !== undefined) put(drag.page, { selection: rangeBoxes(t, drag.anchor, focus) });
    else put(drag.page, { preview: spanBox(drag.start, drag.end) });
  }
  if (drag?.kind === 'ink') put(drag.page, { stroke: drag.points });
  return map;
}
