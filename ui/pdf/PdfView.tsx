import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { FailureNotice } from '../frame/FailureNotice';
import type { FindProvider } from '../frame/find';
import { showNotice } from '../frame/notices';
import { saveAndTell } from '../frame/saving';
import { useViewerHandle } from '../frame/useViewerHandle';
import type { ViewerHandle, ViewerProps } from '../frame/viewerProps';
import { toggledTool, type ToolMode } from './annotations';
import { CommentPrompt } from '../frame/CommentPrompt';
import type { Box, Destination, OutlineItem, Point } from './engine/types';
import {
  clampZoom,
  defaultZoom,
  fitPageZoom,
  fitWidthZoom,
  layoutColumn,
  pagesInView,
  positionOf,
  rasterSize,
  spotAt,
  type ReadingSpot,
} from './layout/pageLayout';
import { charNear, charUnder, rangeBoxes, rangeText, selectedRanges, type TextSelection } from './layout/textSelection';
import { openExternalLink } from './openExternalLink';
import { buildPdfPrint } from './print/pdfPrint';
import { pagedPrintOf } from './print/hostPrint';
import { annotatedFileName } from './outputName';
import { EngineDocument, EngineError } from './pdfEngine';
import { EMPTY_OVERLAY, PageView, type PageOverlay } from './view/PageView';
import { PasswordPrompt } from './view/PasswordPrompt';
import { PdfToolbar, type ZoomChoice } from './view/PdfToolbar';
import { RenderQueue } from './view/renderQueue';
import { SidePanel, type PanelTab } from './view/SidePanel';
import { usePdfAnnotations } from './view/usePdfAnnotations';
import { usePdfFind } from './view/usePdfFind';
import { usePdfKeys } from './view/usePdfKeys';
import { usePageTexts } from './view/usePageTexts';

const COMMENT_PLACEHOLDER = '批注内容（Enter 确定）';
/** A highlight drawn over no text must span more than this fraction of the page both ways. */
const MIN_SPAN = 0.01;
/** A selection over more pages than this shows and copies only its first pages' text. */
const MAX_SELECTED_PAGES = 500;

type Phase = { kind: 'opening' } | { kind: 'password'; wrong: number } | { kind: 'ready'; doc: EngineDocument } | { kind: 'failed'; error: unknown };

type Drag =
  | { kind: 'select'; page: number; start: Point; anchor?: number; moved: boolean }
  | { kind: 'highlight'; page: number; start: Point; end: Point; anchor?: number }
  | { kind: 'ink'; page: number; points: Point[] };

function contains(b: Box, p: Point, slack = 0): boolean {
  return p.x >= b.x - slack && p.x <= b.x + b.w + slack && p.y >= b.y - slack && p.y <= b.y + b.h + slack;
}

function spanBox(a: Point, b: Point): Box {
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w: Math.abs(a.x - b.x), h: Math.abs(a.y - b.y) };
}

function useDevicePixelRatio(): number {
  const [dpr, setDpr] = useState(() => window.devicePixelRatio || 1);
  useEffect(() => {
    const query = matchMedia(`(resolution: ${dpr}dppx)`);
    const changed = () => setDpr(window.devicePixelRatio || 1);
    query.addEventListener('change', changed);
    return () => query.removeEventListener('change', changed);
  }, [dpr]);
  return dpr;
}


/** A PDF: sharp pages at any zoom, text to select, copy and find, outline and links, real annotations. */
export function PdfView({ file, active, onHandle }: ViewerProps) {
  const area = useRef<HTMLDivElement>(null);
  const [phase, setPhase] = useState<Phase>({ kind: 'opening' });
  const [password, setPassword] = useState<{ value: string; attempt: number } | undefined>();
  const doc = phase.kind === 'ready' ? phase.doc : undefined;
  const queue = useMemo(() => (doc ? new RenderQueue(doc) : undefined), [doc]);
  const pages = useMemo(() => doc?.pages ?? [], [doc]);
  const activeRef = useRef(active);
  activeRef.current = active;

  // ---- opening (before the first paint, so that the engine starts at once) ----
  useLayoutEffect(() => {
    let live = true;
    let opened: EngineDocument | undefined;
    setPhase((p) => (p.kind === 'password' ? p : { kind: 'opening' }));
    // A shown view has page 1 drawn with the open, before the rest of the document is read.
    const width = area.current?.clientWidth ?? 0;
    const firstPage = activeRef.current && width > 0 ? { areaWidth: width, dpr: window.devicePixelRatio || 1 } : undefined;
    EngineDocument.open(file.buffer, password?.value ?? '', firstPage).then(
      (d) => {
        opened = d;
        if (live) setPhase({ kind: 'ready', doc: d });
        else d.close();
      },
      (error: unknown) => {
        if (!live) return;
        if (error instanceof EngineError && error.reason === 'password') {
          setPhase((p) => ({ kind: 'password', wrong: password === undefined ? 0 : p.kind === 'password' ? p.wrong + 1 : 1 }));
        } else setPhase({ kind: 'failed', error });
      },
    );
    return () => {
      live = false;
      opened?.close();
    };
  }, [file, password]);

  // ---- geometry ----
  const [areaSize, setAreaSize] = useState({ w: 0, h: 0 });
  const measured = useRef({ w: 0, h: 0 });
  useLayoutEffect(() => {
    const el = area.current;
    if (!el) return;
    const measure = () => {
      const before = measured.current;
      const now = { w: el.clientWidth, h: el.clientHeight };
      if (before.w === now.w && before.h === now.h) return;
      // A resized window keeps the spot being read (a third down the view) where it was.
      const lay = layoutRef.current;
      if (lay?.tops.length && before.w > 0 && !keepSpot.current) {
        const spot = spotAt(lay, Math.max(before.w, lay.width), el.scrollLeft + before.w / 2, el.scrollTop + before.h / 3);
        keepSpot.current = { spot, sx: now.w / 2, sy: now.h / 3 };
      }
      measured.current = now;
      setAreaSize(now);
    };
    measure();
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, [phase.kind]);
  const [zoomMode, setZoomMode] = useState<'default' | 'fit-width' | 'fit-page' | 'fixed'>('default');
  const [fixedZoom, setFixedZoom] = useState(1);
  const [scroll, setScroll] = useState({ top: 0, left: 0 });
  const layoutZoom = (mode: typeof zoomMode, fixed: number, w: number, h: number, page: number) => {
    if (pages.length === 0 || w === 0) return 1;
    if (mode === 'default') return defaultZoom(pages, w);
    if (mode === 'fit-width') return fitWidthZoom(pages, w);
    if (mode === 'fit-page') return fitPageZoom(pages[page] ?? pages[0], w, h);
    return fixed;
  };
  const layoutRef = useRef<ReturnType<typeof layoutColumn> | null>(null);
  const currentPageRef = useRef(0);
  const zoom = layoutZoom(zoomMode, fixedZoom, areaSize.w, areaSize.h, currentPageRef.current);
  const layout = useMemo(() => layoutColumn(pages, zoom), [pages, zoom]);
  layoutRef.current = layout;
  const columnWidth = Math.max(areaSize.w, layout.width);
  const dpr = useDevicePixelRatio();
  const [first, last] = pagesInView(layout, scroll.top, areaSize.h);
  const inView = useRef({ first, last });
  inView.current = { first, last };
  const currentPage = pages.length ? Math.min(pages.length - 1, Math.max(0, pagesInView(layout, scroll.top + areaSize.h / 3, 1)[0])) : 0;
  currentPageRef.current = currentPage;
  if (queue) queue.focus = currentPage;

  // Zooming keeps the spot under the anchor (the pointer, or the middle of the view) where it is on screen.
  const keepSpot = useRef<{ spot: ReadingSpot; sx: number; sy: number } | null>(null);
  const setZoom = useCallback(
    (next: ZoomChoice, anchor?: { x: number; y: number }) => {
      const el = area.current;
      const lay = layoutRef.current;
      if (el && lay && lay.tops.length) {
        const sx = anchor?.x ?? el.clientWidth / 2;
        const sy = anchor?.y ?? el.clientHeight / 3;
        keepSpot.current = { spot: spotAt(lay, Math.max(el.clientWidth, lay.width), el.scrollLeft + sx, el.scrollTop + sy), sx, sy };
      }
      if (next === 'fit-width' || next === 'fit-page') setZoomMode(next);
      else {
        setZoomMode('fixed');
        setFixedZoom(clampZoom(next));
      }
    },
    [],
  );
  useLayoutEffect(() => {
    const el = area.current;
    const keep = keepSpot.current;
    if (!el || !keep || layout.tops.length === 0) return;
    keepSpot.current = null;
    const pos = positionOf(layout, Math.max(el.clientWidth, layout.width), keep.spot);
    el.scrollTop = pos.y - keep.sy;
    el.scrollLeft = pos.x - keep.sx;
    setScroll({ top: el.scrollTop, left: el.scrollLeft });
  }, [layout, areaSize]);

  const onScroll = useRef(0);
  const scrolled = () => {
    cancelAnimationFrame(onScroll.current);
    onScroll.current = requestAnimationFrame(() => {
      const el = area.current;
      if (el) setScroll({ top: el.scrollTop, left: el.scrollLeft });
    });
  };

  const goTo = useCallback((dest: Destination) => {
    const el = area.current;
    const lay = layoutRef.current;
    if (!el || !lay || !(dest.page >= 0 && dest.page < lay.tops.length)) return;
    el.scrollTop = lay.tops[dest.page] + (dest.y ?? 0) * lay.heights[dest.page] - 8;
    setScroll({ top: el.scrollTop, left: el.scrollLeft });
  }, []);

  // Ctrl + wheel and pinch (which Chromium reports as Ctrl + wheel) zoom around the pointer.
  const zoomRef = useRef(zoom);
  zoomRef.current = zoom;
  useEffect(() => {
    const el = area.current;
    if (!el || !doc) return;
    const wheel = (e: WheelEvent) => {
      if (!e.ctrlKey) return;
      e.preventDefault();
      const r = el.getBoundingClientRect();
      const factor = Math.exp(-Math.max(-100, Math.min(100, e.deltaY)) * 0.005);
      setZoom(clampZoom(zoomRef.current * factor), { x: e.clientX - r.left, y: e.clientY - r.top });
    };
    el.addEventListener('wheel', wheel, { passive: false });
    return () => el.removeEventListener('wheel', wheel);
  }, [doc, setZoom]);

  // ---- per-page data read lazily: text (selection, highlight) and links ----
  const { texts, links, textVersion, loadText, textOf } = usePageTexts(doc, !!active, first, last, pages.length);

  // ---- outline and annotations ----
  const [outline, setOutline] = useState<OutlineItem[]>([]);
  useEffect(() => {
    if (!doc) return;
    let live = true;
    doc.outline().then((o) => live && setOutline(o), () => undefined);
    return () => {
      live = false;
    };
  }, [doc]);
  const { annotations, versions, selectedAnnotation, setSelectedAnnotation, dirty, setDirty, create, removeAnnotation, editAnnotation } =
    usePdfAnnotations(doc);

  const [tool, setTool] = useState<ToolMode>('none');
  const [selection, setSelection] = useState<TextSelection | null>(null);
  /** The selected characters page by page, with each page's text (pages still being read are left out). */
  const selectedParts = (sel: TextSelection) =>
    selectedRanges(sel, (page) => textOf(page)?.chars.length).map((r) => ({ ...r, text: textOf(r.page)! }));
  // The pages a selection spans are read, so that all of it is shown and copied.
  useEffect(() => {
    if (!selection) return;
    const [a, b] = [Math.min(selection.page, selection.focusPage), Math.max(selection.page, selection.focusPage)];
    for (let p = a; p <= Math.min(b, a + MAX_SELECTED_PAGES); p++) if (!texts.current.has(p)) void loadText(p);
  }, [selection, loadText]);
  const [drag, setDrag] = useState<Drag | null>(null);
  const dragRef = useRef<Drag | null>(null);
  dragRef.current = drag;
  const [pending, setPending] = useState<{ page: number; at: Point; x: number; y: number } | null>(null);

  // ---- pointer on the pages ----
  const pageUnder = (e: { clientY: number }): number | undefined => {
    const el = area.current;
    const lay = layoutRef.current;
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
    [tool, annotations, textVersion],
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
        const link = links.current.get(d.page)?.find((l) => contains(l.box, d.start));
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

  // ---- find ----
  const scrolledTo = useCallback((top: number, left: number) => setScroll({ top, left }), []);
  const { find, hits, hitsVersion, currentHit } = usePdfFind(doc, area, layoutRef, inView, scrolledTo);

  // ---- save ----
  const [saving, setSaving] = useState(false);
  const save = useCallback(async (): Promise<boolean> => {
    if (!doc) return false;
    setSaving(true);
    try {
      let bytes: Uint8Array;
      try {
        bytes = await doc.save();
      } catch (error) {
        // Nothing is written: say why in plain words, the engine's message after it.
        const why = doc.encrypted ? '此文件的加密方式无法写入批注' : '无法写入批注';
        showNotice(`保存失败：${why}，未保存任何文件。（${error instanceof Error ? error.message : String(error)}）`, { tone: 'error' });
        return false;
      }
      const ok = await saveAndTell(annotatedFileName(file.name), bytes, async (b) => {
        // Every page is counted; the annotated pages are read through (all of them would take seconds on a long file).
        const pagesWithAnnotations = [...new Set(annotations.map((a) => a.page))];
        const read = await doc.check(b, pagesWithAnnotations);
        if (read.pages !== doc.pageCount) throw new Error('the saved file has another page count');
      });
      if (ok) setDirty(false);
      return ok;
    } catch (error) {
      showNotice(`保存失败：${error instanceof Error ? error.message : String(error)}`, { tone: 'error' });
      return false;
    } finally {
      setSaving(false);
    }
  }, [doc, file.name, annotations]);
  // The frame's reporter may return a value; an effect must return nothing or a cleanup.
  const report = useCallback((handle: ViewerHandle) => void onHandle?.(handle), [onHandle]);
  const print = useCallback(
    (progress: (done: number, total: number) => void, signal: AbortSignal) => buildPdfPrint(doc!, progress, signal),
    [doc],
  );
  const pagedPrint = useMemo(() => (doc ? pagedPrintOf(doc) : undefined), [doc]);
  useViewerHandle(report, { dirty, save: doc ? save : undefined, find, print: doc ? print : undefined, pagedPrint });
  // The provider is also reachable from the view's element, so that tests and benchmarks drive
  // it exactly as the frame's find bar does.
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (root.current) (root.current as HTMLDivElement & { qlFind?: FindProvider }).qlFind = find;
  }, [find]);

  // ---- keys (only while the tab is shown) ----
  usePdfKeys({
    enabled: !!active && !!doc,
    prompting: !!pending,
    area,
    layout: layoutRef,
    currentPage: currentPageRef,
    zoom: zoomRef,
    selection,
    selectedAnnotation,
    annotations,
    setZoom,
    goTo,
    loadText,
    setSelection,
    setSelectedAnnotation,
    setTool,
    removeAnnotation,
    selectedText: (sel) => selectedParts(sel).map((r) => rangeText(r.text, r.from, r.to)),
  });

  // ---- what each page shows ----
  const overlays = useMemo(() => {
    const map = new Map<number, PageOverlay>();
    const get = (page: number): PageOverlay => map.get(page) ?? { ...EMPTY_OVERLAY };
    const put = (page: number, patch: Partial<PageOverlay>) => map.set(page, { ...get(page), ...patch });
    for (const a of annotations) put(a.page, { annotations: [...get(a.page).annotations, a] });
    if (selectedAnnotation) for (const [page] of map) put(page, { selectedAnnotation });
    if (selection) for (const r of selectedParts(selection)) put(r.page, { selection: rangeBoxes(r.text, r.from, r.to) });
    const byPage = new Map<number, Box[]>();
    hits.current.forEach((h, i) => {
      if (h.page < first - 1 || h.page > last + 1) return;
      if (i === currentHit) put(h.page, { currentHit: h.boxes });
      else byPage.set(h.page, [...(byPage.get(h.page) ?? []), ...h.boxes]);
    });
    for (const [page, boxes] of byPage) put(page, { hits: boxes });
    if (drag?.kind === 'highlight') {
      const t = textOf(drag.page);
      const focus = t && drag.anchor !== undefined ? charNear(t, drag.end) : undefined;
      if (t && drag.anchor !== undefined && focus !== undefined) put(drag.page, { selection: rangeBoxes(t, drag.anchor, focus) });
      else put(drag.page, { preview: spanBox(drag.start, drag.end) });
    }
    if (drag?.kind === 'ink') put(drag.page, { stroke: drag.points });
    return map;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [annotations, selectedAnnotation, selection, hitsVersion, currentHit, drag, first, last, textVersion]);

  const cursor = tool === 'none' ? 'text' : 'crosshair';
  const [panelOpen, setPanelOpen] = useState(false);
  const [panelTab, setPanelTab] = useState<PanelTab>('outline');
  useEffect(() => {
    if (outline.length) setPanelOpen(true);
  }, [outline.length]);

  const rasters = useMemo(() => {
    const out: (readonly [number, number] | null)[] = [];
    for (let i = 0; i < layout.tops.length; i++) {
      const near = active && i >= first - 1 && i <= last + 1;
      out.push(near ? rasterSize(layout.widths[i], layout.heights[i], dpr) : null);
    }
    return out;
  }, [layout, active, first, last, dpr]);

  // Only the pages near the view are in the document: a long file costs no more to show or zoom than a short one.
  const mounted: number[] = [];
  for (let i = Math.max(0, first - 2); i <= Math.min(layout.tops.length - 1, last + 2); i++) mounted.push(i);

  if (phase.kind === 'failed') return <FailureNotice error={phase.error} />;

  return (
    <div ref={root} data-pdf-view style={{ height: '100%', display: 'flex', flexDirection: 'column' }}>
      <PdfToolbar
        tool={tool}
        saving={saving}
        canSave={!!doc}
        pageCount={pages.length}
        page={currentPage}
        zoom={zoom}
        annotationCount={annotations.length}
        panelOpen={panelOpen}
        onPanel={() => setPanelOpen((o) => !o)}
        onTool={(t) => {
          // A highlight chosen with text selected marks that text at once.
          if (t === 'highlight' && selection) {
            // One highlight per page the selection covers.
            for (const r of selectedParts(selection)) void create({ kind: 'highlight', page: r.page, quads: rangeBoxes(r.text, r.from, r.to) });
            setSelection(null);
            return;
          }
          setTool(toggledTool(tool, t));
        }}
        onSave={() => void save()}
        onZoom={(z) => setZoom(z)}
        onGoTo={(page) => goTo({ page })}
      />
      <div style={{ flex: 1, minHeight: 0, display: 'flex' }}>
        {panelOpen && doc && queue && (
          <SidePanel
            tab={panelTab}
            onTab={setPanelTab}
            outline={outline}
            annotations={annotations}
            selected={selectedAnnotation}
            pages={pages}
            queue={queue}
            onGo={goTo}
            onSelect={(a) => {
              setSelectedAnnotation(a.id);
              goTo({ page: a.page, y: Math.max(0, a.box.y - 0.05) });
            }}
            onDelete={(a) => void removeAnnotation(a)}
            onEdit={(a, contents) => void editAnnotation(a, contents)}
          />
        )}
        <div
          ref={area}
          tabIndex={-1}
          onScroll={scrolled}
          style={{ flex: 1, minWidth: 0, overflow: 'auto', background: 'var(--muted)', position: 'relative', outline: 'none' }}
        >
          <div style={{ position: 'relative', width: columnWidth, height: layout.height, userSelect: 'none' }}>
            {doc &&
              queue &&
              mounted.map((i) => (
                <PageView
                  key={i}
                  index={i}
                  left={(columnWidth - layout.widths[i]) / 2}
                  top={layout.tops[i]}
                  width={layout.widths[i]}
                  height={layout.heights[i]}
                  raster={rasters[i]}
                  version={versions[i] ?? 0}
                  queue={queue}
                  overlay={overlays.get(i) ?? EMPTY_OVERLAY}
                  cursor={cursor}
                  onPointerDown={onPointerDown}
                />
              ))}
          </div>
          {phase.kind === 'opening' && (
            <div style={{ position: 'absolute', top: 24, left: 0, right: 0, textAlign: 'center', color: 'var(--muted-fg)' }}>正在打开 PDF…</div>
          )}
        </div>
      </div>
      {phase.kind === 'password' && active && (
        <PasswordPrompt wrong={phase.wrong} onOpen={(value) => setPassword((p) => ({ value, attempt: (p?.attempt ?? 0) + 1 }))} onCancel={() => setPhase({ kind: 'failed', error: new Error('文件受密码保护，未输入密码') })} />
      )}
      {pending && (
        <CommentPrompt
          x={pending.x}
          y={pending.y}
          placeholder={COMMENT_PLACEHOLDER}
          onOk={(text) => {
            void create({ kind: 'note', page: pending.page, at: pending.at, contents: text });
            setPending(null);
          }}
          onCancel={() => setPending(null)}
        />
      )}
    </div>
  );
}
