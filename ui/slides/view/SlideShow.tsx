import { useEffect, useRef, useState, type CSSProperties } from 'react';
import type { Slide } from '../model';
import { hostPresent, onWindowFullscreen, setWindowFullscreen } from '../../frame/host';
import { SlideScene } from './SlideScene';
import { useNearbySlides } from './useNearbySlides';
import { showKey, nextSlide, previousSlide, startShow, type ShowState, type ShowStep } from './showState';

const SHOW_STYLE: CSSProperties = {
  position: 'fixed',
  inset: 0,
  zIndex: 2000,
  background: '#000',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  cursor: 'none',
  outline: 'none',
};

export interface SlideShowProps {
  slides: readonly Slide[];
  from: number;
  /** Called once when the show ends, with the slide shown last. */
  onEnd: (lastShown: number) => void;
}

/**
 * The full-screen show: the slide scaled to the screen on black. Keys and clicks step through the
 * slides; Esc (or, in a browser, leaving full screen) ends it. In the desktop host the host's
 * window covers the screen; in a browser the page asks for full screen itself.
 */
export function SlideShow({ slides, from, onEnd }: SlideShowProps) {
  const [state, setState] = useState<ShowState>(() => startShow(slides, from));
  const host = useRef<HTMLDivElement>(null);
  const stateRef = useRef(state);
  stateRef.current = state;
  const ended = useRef(false);

  const finish = () => {
    if (ended.current) return;
    ended.current = true;
    if (hostPresent()) void setWindowFullscreen(false);
    else if (document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
    onEnd(stateRef.current.index);
  };
  const apply = (step: ShowStep | null) => {
    if (step === null) return;
    if (step === 'exit') finish();
    else setState(step);
  };

  useEffect(() => {
    const element = host.current;
    element?.focus();
    // Where full screen is refused, the show still covers the window.
    if (hostPresent()) {
      // The window leaving full screen by other means (the desktop, F11) ends the show as Esc does.
      let covered = false;
      const stop = onWindowFullscreen((on) => {
        if (on) covered = true;
        else if (covered) finish();
      });
      void setWindowFullscreen(true);
      // A show taken away without ending (its tab closed) gives the screen back too.
      return () => {
        stop();
        if (!ended.current) void setWindowFullscreen(false);
      };
    }
    void element?.requestFullscreen?.().catch(() => undefined);
    const left = () => {
      if (!document.fullscreenElement) finish();
    };
    document.addEventListener('fullscreenchange', left);
    return () => document.removeEventListener('fullscreenchange', left);
    // The show is set up once per mount.
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const step = showKey(slides, stateRef.current, event.key);
      if (step === null) return;
      event.preventDefault();
      event.stopPropagation();
      apply(step);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  });

  // The slides around this one are drawn, hidden, while it is watched.
  const nearby = useNearbySlides(slides, state.index, !state.ended);
  const slide = slides[state.index];
  const aspect = slide ? slide.W / slide.H : 16 / 9;
  return (
    <div
      ref={host}
      tabIndex={-1}
      data-testid="slide-show"
      data-index={state.index}
      data-black={state.black || state.ended ? '1' : '0'}
      style={SHOW_STYLE}
      onClick={() => apply(nextSlide(slides, stateRef.current))}
      onContextMenu={(e) => {
        e.preventDefault();
        apply(previousSlide(slides, stateRef.current));
      }}
    >
      {state.ended ? (
        <div style={{ color: '#bbb', fontSize: 16 }}>放映结束，单击退出</div>
      ) : (
        slide &&
        !state.black &&
        nearby.map((i) => (
          <div key={i} hidden={i !== state.index} style={{ width: `min(100vw, ${100 * aspect}vh)` }}>
            <SlideScene slide={slides[i]} idPrefix={`show${i}`} />
          </div>
        ))
      )}
      {state.typed && <div style={{ position: 'absolute', left: 16, bottom: 12, color: '#888', fontSize: 14 }}>{state.typed}</div>}
    </div>
  );
}
