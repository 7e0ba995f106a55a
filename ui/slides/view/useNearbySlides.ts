import { startTransition, useEffect, useRef, useState } from 'react';
import type { Slide } from '../model';
import { prepareSlidePictures } from './pictureUrls';

/**
 * The slides whose scenes stay drawn (hidden) around the shown one, so that stepping to a
 * neighbour only reveals it: its text laid out, its elements made and its pictures decoded before
 * the step. Right after each step the neighbours' pictures are decoded (off the main thread) and
 * their scenes mounted in a transition, which React renders in slices that leave the page free.
 */
export function nearbySlides(index: number, previous: number | null, ready: readonly number[], count: number): number[] {
  const out = new Set<number>([index]);
  for (const i of [...ready, ...(previous === null ? [] : [previous])]) {
    if (i >= 0 && i < count && Math.abs(i - index) <= 1) out.add(i);
  }
  return [...out].sort((a, b) => a - b);
}

/** Indices to draw: the shown slide and, once prepared, the slides before and after it. */
export function useNearbySlides(slides: readonly Slide[], index: number, enabled = true): number[] {
  const [ready, setReady] = useState<number[]>([]);
  const previous = useRef<number | null>(null);
  const shown = useRef(index);
  if (shown.current !== index) {
    previous.current = shown.current;
    shown.current = index;
  }
  const count = slides.length;
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    const around = [index + 1, index - 1].filter((i) => i >= 0 && i < count);
    void Promise.all(around.map((i) => prepareSlidePictures(slides[i]))).then(() => {
      if (live) startTransition(() => setReady(around));
    });
    return () => {
      live = false;
    };
  }, [slides, index, count, enabled]);
  return nearbySlides(index, enabled ? previous.current : null, enabled ? ready : [], count);
}
