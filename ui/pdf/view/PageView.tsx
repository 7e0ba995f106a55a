import { memo, useCallback, useLayoutEffect, useRef, type PointerEvent as ReactPointerEvent } from 'react';
import type { AnnotationInfo, Box, Point } from '../engine/types';
import { samePlan, type RasterPlan } from '../layout/pageLayout';
import type { RenderQueue } from './renderQueue';

export interface PageOverlay {
  /** Selected text, found text (the current hit apart), and a highlight being dragged. */
  readonly selection: readonly Box[];
  readonly hits: readonly Box[];
  readonly currentHit: readonly Box[];
  readonly preview?: Box;
  readonly stroke?: readonly Point[];
  readonly annotations: readonly AnnotationInfo[];
  readonly selectedAnnotation?: string;
}

export interface PageViewProps {
  readonly index: number;
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
  /** How the page's raster is drawn (whole, or the part near the view), or null when it keeps none. */
  readonly raster: RasterPlan | null;
  /** Goes up when the page's look changed (an annotation made or removed). */
  readonly version: number;
  readonly queue: RenderQueue;
  readonly overlay: PageOverlay;
  readonly cursor: string;
  onPointerDown(index: number, at: Point, e: ReactPointerEvent<HTMLDivElement>): void;
}

const EMPTY: readonly Box[] = [];
export const EMPTY_OVERLAY: PageOverlay = { selection: EMPTY, hits: EMPTY, currentHit: EMPTY, annotations: [] };

function boxStyle(b: Box) {
  return { left: `${b.x * 100}%`, top: `${b.y * 100}%`, width: `${b.w * 100}%`, height: `${b.h * 100}%` } as const;
}

function releaseRaster(c: HTMLCanvasElement): void {
  c.getContext('bitmaprenderer')?.transferFromImageBitmap(null);
  c.width = 0;
  c.height = 0;
  delete c.dataset.drawn;
}

/** The page raster, drawn when the page is in view or next to it, and what is marked on it. */
function PageCanvas({ index, raster, version, queue }: Pick<PageViewProps, 'index' | 'raster' | 'version' | 'queue'>) {
  const canvas = useRef<HTMLCanvasElement>(null);
  // A canvas that leaves the page gives its raster back at once: a detached canvas would hold
  // it until the next garbage collection, and a fast scroll at high zoom leaves dozens behind.
  const keep = useCallback((el: HTMLCanvasElement | null) => {
    if (el) canvas.current = el;
    else if (canvas.current) {
      releaseRaster(canvas.current);
      canvas.current = null;
    }
  }, []);
  const { width: rw = 0, height: rh = 0, part } = raster ?? {};
  // Asked before the browser paints, so that a raster already at hand shows in the same frame.
  useLayoutEffect(() => {
    if (!raster || !canvas.current) return;
    const job = queue.request(index, rw, rh, part);
    let live = true;
    void job.promise.then((bitmap) => {
      const c = canvas.current;
      if (!bitmap) return;
      if (!live || !c) return bitmap.close();
      const { width, height } = bitmap;
      c.width = width;
      c.height = height;
      // Placed as the raster arrives: until then the one before stays where it was drawn for.
      const at = (v: number, whole: number) => `${(v / whole) * 100}%`;
      c.style.left = part ? at(part.left, part.pageWidth) : '0';
      c.style.top = part ? at(part.top, part.pageHeight) : '0';
      c.style.width = part ? at(width, part.pageWidth) : '100%';
      c.style.height = part ? at(height, part.pageHeight) : '100%';
      // Handed over, not copied: the canvas shows the engine's bitmap itself.
      c.getContext('bitmaprenderer')!.transferFromImageBitmap(bitmap);
      c.dataset.drawn = `${width}x${height}`;
    });
    return () => {
      live = false;
      job.cancel();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [index, rw, rh, part?.left, part?.top, part?.pageWidth, version, queue, raster !== null]);
  if (!raster) return null;
  return <canvas ref={keep} width={1} height={1} style={{ position: 'absolute', left: 0, top: 0, width: '100%', height: '100%' }} />;
}

export const PageView = memo(function PageView(props: PageViewProps) {
  const { index, left, top, width, height, overlay, cursor } = props;
  const noteLabels = overlay.annotations.filter((a) => a.kind === 'note' && a.contents);
  return (
    <div
      data-page={index}
      style={{ position: 'absolute', left, top, width, height, background: '#fff', boxShadow: '0 1px 3px rgba(0,0,0,.25)' }}
    >
      <PageCanvas index={index} raster={props.raster} version={props.version} queue={props.queue} />
      <div
        data-page-layer={index}
        style={{ position: 'absolute', inset: 0, cursor, touchAction: 'pan-x pan-y' }}
        onPointerDown={(e) => {
          const r = e.currentTarget.getBoundingClientRect();
          props.onPointerDown(index, { x: (e.clientX - r.left) / r.width, y: (e.clientY - r.top) / r.height }, e);
        }}
      >
        {overlay.hits.map((b, i) => (
          <div key={`h${i}`} data-find-hit style={{ position: 'absolute', ...boxStyle(b), background: 'rgba(255, 170, 0, 0.35)', pointerEvents: 'none' }} />
        ))}
        {overlay.currentHit.map((b, i) => (
          <div key={`c${i}`} data-find-current style={{ position: 'absolute', ...boxStyle(b), background: 'rgba(255, 110, 0, 0.55)', outline: '1px solid #e65c00', pointerEvents: 'none' }} />
        ))}
        {overlay.selection.map((b, i) => (
          <div key={`s${i}`} data-selection style={{ position: 'absolute', ...boxStyle(b), background: 'rgba(46, 91, 240, 0.3)', pointerEvents: 'none' }} />
        ))}
        {overlay.preview && (
          <div style={{ position: 'absolute', ...boxStyle(overlay.preview), background: 'rgba(255, 224, 102, 0.45)', pointerEvents: 'none' }} />
        )}
        {overlay.stroke && overlay.stroke.length > 1 && (
          <svg viewBox="0 0 1 1" preserveAspectRatio="none" style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', pointerEvents: 'none' }}>
            <polyline
              points={overlay.stroke.map((p) => `${p.x},${p.y}`).join(' ')}
              fill="none"
              stroke="#FF3B30"
              strokeWidth={2}
              vectorEffect="non-scaling-stroke"
            />
          </svg>
        )}
        {overlay.annotations
          .filter((a) => a.id === overlay.selectedAnnotation)
          .map((a) => (
            <div key={a.id} data-annotation-selected style={{ position: 'absolute', ...boxStyle(a.box), outline: '2px solid #2E5BF0', outlineOffset: 2, pointerEvents: 'none' }} />
          ))}
        {noteLabels.map((a) => (
          <div
            key={`n${a.id}`}
            data-note-label
            style={{
              position: 'absolute',
              left: `${(a.box.x + a.box.w) * 100}%`,
              top: `${a.box.y * 100}%`,
              marginLeft: 4,
              maxWidth: 240,
              padding: '2px 6px',
              fontSize: 12,
              lineHeight: 1.4,
              color: '#1A2233',
              background: 'rgba(255, 255, 240, 0.92)',
              border: '1px solid #d8d2a8',
              borderRadius: 4,
              whiteSpace: 'pre-wrap',
              pointerEvents: 'none',
            }}
          >
            {a.contents}
          </div>
        ))}
      </div>
    </div>
  );
}, samePage);

function samePage(a: PageViewProps, b: PageViewProps): boolean {
  return (
    a.index === b.index &&
    a.left === b.left &&
    a.top === b.top &&
    a.width === b.width &&
    a.height === b.height &&
    a.version === b.version &&
    a.queue === b.queue &&
    a.overlay === b.overlay &&
    a.cursor === b.cursor &&
    a.onPointerDown === b.onPointerDown &&
    samePlan(a.raster, b.raster)
  );
}
