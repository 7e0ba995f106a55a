import { memo, useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import type { Slide } from '../model';
import { SlideScene } from './SlideScene';

const STRIP_WIDTH = 168;
const THUMB_SCENE_STYLE: CSSProperties = { pointerEvents: 'none' };
const THUMB_WIDTH = 128;
const GAP = 12;
/** Thumbnails drawn beyond the visible ones, above and below. */
const OVERSCAN = 2;

const STRIP_STYLE: CSSProperties = {
  width: STRIP_WIDTH,
  flexShrink: 0,
  overflowY: 'auto',
  background: 'var(--card)',
  borderRight: '1px solid var(--border)',
  position: 'relative',
};

/**
 * One thumbnail, drawn only once the page is idle, so that the slide being looked at is drawn
 * first; memoised on its slide, so an edit redraws only its own thumbnail.
 */
const Thumbnail = memo(function Thumbnail({ slide, index }: { slide: Slide; index: number }) {
  const [drawn, setDrawn] = useState(false);
  useEffect(() => {
    if (typeof window.requestIdleCallback === 'function') {
      const id = window.requestIdleCallback(() => setDrawn(true), { timeout: 1000 });
      return () => window.cancelIdleCallback(id);
    }
    const id = window.setTimeout(() => setDrawn(true), 16);
    return () => window.clearTimeout(id);
  }, []);
  return drawn ? <SlideScene slide={slide} idPrefix={`th${index}`} style={THUMB_SCENE_STYLE} /> : null;
});

export interface ThumbnailsProps {
  slides: readonly Slide[];
  current: number;
  onPick: (index: number) => void;
}

/** The slide strip: only the thumbnails in view (and a few around) exist; the current one is marked. */
export const Thumbnails = memo(function Thumbnails({ slides, current, onPick }: ThumbnailsProps) {
  const strip = useRef<HTMLDivElement>(null);
  const [view, setView] = useState({ top: 0, height: 600 });
  const aspect = slides[0] ? slides[0].H / slides[0].W : 9 / 16;
  const itemHeight = THUMB_WIDTH * aspect + 18 + GAP;

  useLayoutEffect(() => {
    const element = strip.current;
    if (!element) return;
    const measure = () => setView({ top: element.scrollTop, height: element.clientHeight || 600 });
    measure();
    element.addEventListener('scroll', measure, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(element);
    return () => {
      element.removeEventListener('scroll', measure);
      observer?.disconnect();
    };
  }, []);

  // The current slide's thumbnail is kept in view, judged from the last scroll seen rather than
  // by reading the strip, which would lay out the page in the middle of a step.
  const viewRef = useRef(view);
  viewRef.current = view;
  useEffect(() => {
    const element = strip.current;
    if (!element) return;
    const { top: seen, height } = viewRef.current;
    const top = current * itemHeight;
    if (top < seen) element.scrollTop = top;
    else if (top + itemHeight > seen + height) element.scrollTop = top + itemHeight - height;
  }, [current, itemHeight]);

  const first = Math.max(0, Math.floor(view.top / itemHeight) - OVERSCAN);
  const last = Math.min(slides.length - 1, Math.ceil((view.top + view.height) / itemHeight) + OVERSCAN);
  const items = [];
  for (let i = first; i <= last; i++) {
    const chosen = i === current;
    items.push(
      <div
        key={i}
        data-testid="thumbnail"
        data-index={i}
        aria-current={chosen ? 'true' : undefined}
        onClick={() => onPick(i)}
        style={{ position: 'absolute', top: i * itemHeight + GAP / 2, left: 8, right: 8, cursor: 'pointer', display: 'flex', gap: 6 }}
      >
        <span style={{ fontSize: 11, width: 18, textAlign: 'right', color: chosen ? 'var(--primary, #2E5BF0)' : 'var(--muted-fg)' }}>{i + 1}</span>
        <div
          style={{
            width: THUMB_WIDTH,
            height: THUMB_WIDTH * aspect,
            background: slides[i].bgColor,
            outline: chosen ? '2px solid #2E5BF0' : '1px solid var(--border)',
            overflow: 'hidden',
          }}
        >
          <Thumbnail slide={slides[i]} index={i} />
        </div>
      </div>,
    );
  }
  return (
    <div ref={strip} style={STRIP_STYLE} data-testid="thumbnails" aria-label="幻灯片缩略图">
      <div style={{ height: slides.length * itemHeight }}>{items}</div>
    </div>
  );
});
