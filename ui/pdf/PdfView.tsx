import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { FailureNotice } from '../frame/FailureNotice';
import type { FindProvider } from '../frame/find';
import { useViewerHandle } from '../frame/useViewerHandle';
import type { ViewerHandle, ViewerProps } from '../frame/viewerProps';
import { toggledTool, type ToolMode } from './annotations';
import { CommentPrompt } from '../frame/CommentPrompt';
import type { Destination, OutlineItem } from './engine/types';
import {
  clampZoom,
  defaultZoom,
  fitPageZoom,
  fitWidthZoom,
  layoutColumn,
  pagesInView,
  positionOf,
  rasterPlan,
  spotAt,
  type RasterPlan,
  type ReadingSpot,
} from './layout/pageLayout';
import { rangeBoxes, rangeText, selectedRanges, type TextSelection } from './layout/textSelection';
import { buildPdfPrint } from './print/pdfPrint';
import { pagedPrintOf } from './print/hostPrint';
import { EngineDocument, EngineError } from './pdfEngine';
import { pageOverlays } from './view/pageOverlays';
import { EMPTY_OVERLAY, PageView } from './view/PageView';
import { PasswordPrompt } from './view/PasswordPrompt';
import { PdfToolbar, type ZoomChoice } from './view/PdfToolbar';
import { RenderQueue } from './view/renderQueue';
import { SidePanel, type PanelTab } from './view/SidePanel';
import { usePdfAnnotations } from './view/usePdfAnnotations';
import { usePdfFind } from './view/usePdfFind';
import { usePdfKeys } from './view/usePdfKeys';
import { usePdfSave } from './view/usePdfSave';
import { usePagePointer, type PendingComment } from './view/usePagePointer';
import { usePageTexts } from './view/usePageTexts';
import { useDevicePixelRatio } from '../frame/useDevicePixelRatio';

const COMMENT_PLACEHOLDER = '批注内容（Enter 确定）';
/** A selection over more pages than this shows and copies only its first pages' text. */
const MAX_SELECTED_PAGES = 500;

type Phase = { kind: 'opening' } | { kind: 'password'; wrong: number } | { kind: 'ready'; doc: EngineDocument } | { kind: 'failed'; error: unknown };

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
  if (queue) {
    queue.focus = currentPage;
    queue.view = [first, last];
  }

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
  const [pending, setPending] = useState<PendingComment | null>(null);

  // ---- pointer on the pages ----
  const { drag, onPointerDown } = usePagePointer({
    area,
    layout: layoutRef,
    tool,
    setTool,
    annotations,
    setSelectedAnnotation,
    setSelection,
    setPending,
    textOf,
    loadText,
    textVersion,
    links,
    create,
    goTo,
  });

  // ---- find ----
  const scrolledTo = useCallback((top: number, left: number) => setScroll({ top, left }), []);
  const { find, hits, hitsVersion, currentHit } = usePdfFind(doc, area, layoutRef, inView, scrolledTo);

  // ---- save ----
  const { saving, save } = usePdfSave(doc, file.name, annotations, () => setDirty(false));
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
  const overlays = useMemo(
    () =>
      pageOverlays({
        annotations,
        selectedAnnotation,
        selected: selection ? selectedParts(selection) : [],
        hits: hits.current,
        currentHit,
        first,
        last,
        drag,
        textOf,
      }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [annotations, selectedAnnotation, selection, hitsVersion, currentHit, drag, first, last, textVersion],
  );

  const cursor = tool === 'none' ? 'text' : 'crosshair';
  const [panelOpen, setPanelOpen] = useState(false);
  const [panelTab, setPanelTab] = useState<PanelTab>('outline');
  useEffect(() => {
    if (outline.length) setPanelOpen(true);
  }, [outline.length]);

  // Pages in view and beside them keep a raster (only the part near the view of a page larger than the screen).
  const rasters = useMemo(() => {
    const out = new Map<number, RasterPlan | null>();
    if (!active) return out;
    const view = { left: scroll.left, top: scroll.top, width: areaSize.w, height: areaSize.h };
    for (let i = Math.max(0, first - 1); i <= Math.min(layout.tops.length - 1, last + 1); i++) {
      out.set(i, rasterPlan((columnWidth - layout.widths[i]) / 2, layout.tops[i], layout.widths[i], layout.heights[i], view, dpr));
    }
    return out;
  }, [layout, active, first, last, dpr, scroll, areaSize, columnWidth]);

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
                  raster={rasters.get(i) ?? null}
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
