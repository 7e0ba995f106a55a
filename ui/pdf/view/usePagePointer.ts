import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import type { ToolMode } from '../annotations';
import type { AnnotationInfo, Box, Destination, NewAnnotation, PageLink, PageText, Point } from '../engine/types';
import { pagesInView, type ColumnLayout } from '../layout/pageLayout';
import { charNear, charUnder, rangeBoxes, type TextSelection } from '../layout/textSelection';
import { openExternalLink } from '../openExternalLink';

/** A highlight drawn over no text must span more than this fraction of the page both ways. */
const MIN_SPAN = 0.01;

/** What the pointer is doing on a page while a button is held. */
export type Drag =
  | { kind: 'select'; page: number; start: Point; anchor?: number; moved: boolean }
  | { kind: 'highlight'; page: number; start: Point; end: Point; anchor?: number }
  | { kind: 'ink'; page: number; points: Point[] };

/** A comment waiting for its text: where it goes on the page, and where the prompt shows. */
export interface PendingComment {
  readonly page: number;
  readonly at: Point;
  readonly x: number;
  readonly y: number;
}

export function contains(b: Box, p: Point, slack = 0): boolean {
  return p.x >= b.x - slack && p.x <= b.x + b.w + slack && p.y >= b.y - slack && p.y <= b.y + b.h + slack;
}

export function spanBox(a: Point, b: Point): Box {
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w: Math.abs(a.x - b.x), h: Math.abs(a.y - b.y) };
}

interface PagePointerOptions {
  readonly area: RefObject<HTMLDivElement | null>;
  readonly layout: RefObject<ColumnLayout | null>;
  readonly tool: ToolMode;
  setTool(tool: ToolMode): void;
  readonly annotations: readonly AnnotationInfo[];
  setSelectedAnnotation(id: string | undefined): void;
  setSelection(selection: TextSelection | null): void;
  setPending(pending: PendingComment): void;
  textOf(page: number): PageText | undefined;
  loadText(page: number): Promise<PageText> | undefined;
  /** Goes up whenever another page's text arrives. */
  readonly textVersion: number;
  readonly links: RefObject<Map<number, PageLink[]>>;
  create(draft: NewAnnotation): Promise<void>;
  goTo(dest: Destination): void;
}

/**
 * The mouse on the pages: selecting text (across pages), following links, picking an annotation,
 * and drawing with the chosen tool (a highlight over text or a free rectangle, a comment's spot,
 * a freehand stroke). Returns the drag in progress, for the overlays, and the pages' handler.
 */
export function usePagePointer(o: PagePointerOptions) {
  const { area, layout, tool, setTool, annotations, setSelectedAnnotation, setSelection, setPending, textOf, loadText, create, goTo } = o;
  const [drag, setDrag] = useState<Drag | null>(null);
  const dragRef = useRef<Drag | null>(null);
  dragRef.current = drag;

  const pageUnder = (e: { clientY: number }): number | undefined => {
    const el = area.current;
    const lay = layout.current;
    if (!el || !lay?.tops.length) return undefined;
    const y = e.clientY - el.getBoundingClientRect().top + el.scrollTop;
    return Math.min(lay.tops.length - 1, Math.max(0, pagesInView(lay, y, 1)[0]));
  };
  const pointOn = (page: number, e: { clientX: number; clientY: number }): Point | undefined => {
    const layer = area.current?.querySelector(`[data-page-layer="${page}"]`);
    if (!layer) return undefined;
    const r = layer.getBoundingClientRect();
    return { x: (e.clientX - r.left) / r.width, y: (e.clientY - r.top) / r.height };
  };

  const onPointerDown = useCallback(
    (page: number, at: Point, e: ReactPointerEvent<HTMLDivElement>) => {
      if (e.button !== 0) return;
      e.preventDefault();
      area.current?.focus({ preventScroll: true });
      if (tool === 'comment') {
        setTool('none');
        setPending({ page, at, x: e.clientX, y: e.clientY });
        return;
      }
      if (tool === 'freehand') {
        setDrag({ kind: 'ink', page, points: [at] });
        return;
      }
      const text = textOf(page);
      if (tool === 'highlight') {
        setSelection(null);
        setDrag({ kind: 'highlight', page, start: at, end: at, anchor: text ? charUnder(text, at, 0.012) : undefined });
        return;
      }
      const hit = [...annotations].reverse().find((a) => a.page === page && contains(a.box, at, 0.003));
      if (hit) {
        setSelectedAnnotation(hit.id);
        setSelection(null);
        return;
      }
      setSelectedAnnotation(undefined);
      setSelection(null);
      setDrag({ kind: 'select', page, start: at, anchor: text ? charNear(text, at) : undefined, moved: false });
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [tool, annotations, o.textVersion],
  );

  useEffect(() => {
    if (!drag) return;
    const move = (e: PointerEvent) => {
      const d = dragRef.current;
      if (!d) return;
      const at = pointOn(d.page, e);
      if (!at) return;
      if (d.kind === 'ink') setDrag({ ...d, points: [...d.points, at] });
      else if (d.kind === 'highlight') setDrag({ ...d, end: at });
      else {
        const moved = d.moved || Math.hypot(at.x - d.start.x, at.y - d.start.y) > 0.003;
        if (moved !== d.moved) setDrag({ ...d, moved });
        if (d.anchor === undefined || !moved) return;
        // The selection follows the pointer onto other pages.
        const focusPage = pageUnder(e) ?? d.page;
        const text = textOf(focusPage);
        if (!text) void loadText(focusPage);
        const focusAt = focusPage === d.page ? at : pointOn(focusPage, e);
        const focus = text && focusAt ? charNear(text, focusAt) : undefined;
        if (focus !== undefined) setSelection({ page: d.page, anchor: d.anchor, focusPage, focus });
      }
    };
    const up = (e: PointerEvent) => {
      const d = dragRef.current;
      setDrag(null);
      if (!d) return;
      const at = pointOn(d.page, e) ?? (d.kind === 'ink' ? d.points[d.points.length - 1] : d.start);
      if (d.kind === 'ink') {
        setTool('none');
        void create({ kind: 'ink', page: d.page, strokes: [d.points] });
      } else if (d.kind === 'highlight') {
        setTool('none');
        const text = textOf(d.page);
        const focus = text && d.anchor !== undefined ? charNear(text, at) : undefined;
        if (text && d.anchor !== undefined && focus !== undefined) {
          void create({ kind: 'highlight', page: d.page, quads: rangeBoxes(text, d.anchor, focus) });
        } else {
          const box = spanBox(d.start, at);
          if (box.w > MIN_SPAN && box.h > MIN_SPAN) void create({ kind: 'highlight', page: d.page, quads: [box] });
        }
      } else if (!d.moved) {
        const link = o.links.current.get(d.page)?.find((l) => contains(l.box, d.start));
        if (link?.dest) goTo(link.dest);
        else if (link?.url && window.confirm(`打开外部链接？\n${link.url}`)) void openExternalLink(link.url);
      }
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [drag !== null, create, goTo]);

  return { drag, onPointerDown };
}
