import { useCallback, useEffect, useRef, useState } from 'react';
import type { PageLink, PageText } from '../engine/types';
import type { EngineDocument } from '../pdfEngine';

/**
 * Per-page data read lazily from the engine: each page's text (selection, highlight, copy) and
 * links, read for the pages in view (`first`..`last`) while the view is shown, and on demand.
 * `textVersion` goes up whenever another page's text arrives.
 */
export function usePageTexts(doc: EngineDocument | undefined, active: boolean, first: number, last: number, pageCount: number) {
  const texts = useRef(new Map<number, PageText | Promise<PageText>>());
  const links = useRef(new Map<number, PageLink[]>());
  const [textVersion, setTextVersion] = useState(0);
  const loadText = useCallback(
    (page: number): Promise<PageText> | undefined => {
      if (!doc) return undefined;
      const known = texts.current.get(page);
      if (known) return known instanceof Promise ? known : Promise.resolve(known);
      const p = doc.text(page).then((t) => {
        texts.current.set(page, t);
        setTextVersion((v) => v + 1);
        return t;
      });
      p.catch(() => texts.current.delete(page));
      texts.current.set(page, p);
      return p;
    },
    [doc],
  );
  const textOf = (page: number): PageText | undefined => {
    const t = texts.current.get(page);
    return t instanceof Promise ? undefined : t;
  };
  useEffect(() => {
    if (!doc || !active) return;
    for (let i = Math.max(0, first); i <= Math.min(last, pageCount - 1); i++) {
      void loadText(i)?.catch(() => undefined);
      if (!links.current.has(i)) {
        links.current.set(i, []);
        doc.links(i).then(
          (l) => links.current.set(i, l),
          () => undefined,
        );
      }
    }
  }, [doc, active, first, last, pageCount, loadText]);
  return { texts, links, textVersion, loadText, textOf };
}
