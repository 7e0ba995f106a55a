import { useMemo, useRef, useState, type RefObject } from 'react';
import type { FindProvider } from '../../frame/find';
import type { FindHit } from '../engine/types';
import type { ColumnLayout } from '../layout/pageLayout';
import type { EngineDocument } from '../pdfEngine';

/**
 * The find provider the frame's find bar drives: the engine searches page after page in its
 * worker; hits gather here, and the view marks those on the pages in view (`inView`).
 */
export function usePdfFind(
  doc: EngineDocument | undefined,
  area: RefObject<HTMLDivElement | null>,
  layout: RefObject<ColumnLayout | null>,
  inView: RefObject<{ first: number; last: number }>,
  scrolled: (top: number, left: number) => void,
) {
  const hits = useRef<FindHit[]>([]);
  /** Goes up when the marks on the pages in view change. */
  const [hitsVersion, setHitsVersion] = useState(0);
  const [currentHit, setCurrentHit] = useState(-1);
  const find = useMemo<FindProvider | undefined>(() => {
    if (!doc) return undefined;
    let stop: (() => void) | undefined;
    const reset = () => {
      hits.current = [];
      setCurrentHit(-1);
      setHitsVersion((v) => v + 1);
    };
    return {
      search(query, report) {
        stop?.();
        reset();
        if (query === '') {
          report(0, true);
          return () => undefined;
        }
        stop = doc.find(query, (found, _searched, done) => {
          for (const h of found) hits.current.push(h);
          // Marks are drawn only on the pages in view and beside them: hits elsewhere redraw nothing.
          const { first, last } = inView.current;
          if (found.some((h) => h.page >= first - 1 && h.page <= last + 1)) setHitsVersion((v) => v + 1);
          report(hits.current.length, done);
        });
        return () => stop?.();
      },
      reveal(index) {
        const hit = hits.current[index];
        if (!hit) return;
        setCurrentHit(index);
        const el = area.current;
        const lay = layout.current;
        if (!el || !lay) return;
        const y = lay.tops[hit.page] + (hit.boxes[0]?.y ?? 0) * lay.heights[hit.page];
        el.scrollTop = y - el.clientHeight / 3;
        scrolled(el.scrollTop, el.scrollLeft);
      },
      clear() {
        stop?.();
        reset();
      },
    };
    // The refs and `scrolled` (a state setter) stay the same for the view's life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [doc]);
  return { find, hits, hitsVersion, currentHit };
}
