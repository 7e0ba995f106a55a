import type { FindProvider } from '../../frame/find';

const HIT = 'ql-word-find';
const CURRENT = 'ql-word-find-current';
// Texts searched per step, so a long document's first hits show before the whole search is done.
const NODES_PER_STEP = 4000;

type Highlights = { set(name: string, value: unknown): void; delete(name: string): void };

function highlights(): Highlights | undefined {
  const css = (globalThis as { CSS?: { highlights?: Highlights } }).CSS;
  return css?.highlights;
}

function mark(name: string, ranges: Range[]): void {
  const registry = highlights();
  const HighlightClass = (globalThis as { Highlight?: new (...r: Range[]) => unknown }).Highlight;
  if (!registry || !HighlightClass) return;
  if (ranges.length) registry.set(name, new HighlightClass(...ranges));
  else registry.delete(name);
}

/**
 * Finds text in the surface (and the header, footer and notes around it), case-insensitively,
 * one text node at a time; hits are marked with the page's highlight registry, so the document's
 * DOM, and with it the editing history, is never touched.
 */
export function surfaceFinder(root: () => HTMLElement | null): FindProvider {
  let hits: Range[] = [];
  let stopCurrent: (() => void) | undefined;
  return {
    search(query, report) {
      stopCurrent?.();
      hits = [];
      mark(HIT, []);
      mark(CURRENT, []);
      const host = root();
      const needle = query.toLowerCase();
      if (!host || !needle) {
        report(0, true);
        return () => {};
      }
      const walker = host.ownerDocument.createTreeWalker(host, NodeFilter.SHOW_TEXT);
      let stopped = false;
      const step = () => {
        if (stopped) return;
        for (let n = 0; n < NODES_PER_STEP; n++) {
          const node = walker.nextNode() as Text | null;
          if (!node) {
            mark(HIT, hits);
            report(hits.length, true);
            return;
          }
          const text = node.data.toLowerCase();
          for (let at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.length)) {
            const range = host.ownerDocument.createRange();
            range.setStart(node, at);
            range.setEnd(node, at + needle.length);
            hits.push(range);
          }
        }
        mark(HIT, hits);
        report(hits.length, false);
        setTimeout(step, 0);
      };
      step();
      stopCurrent = () => {
        stopped = true;
      };
      return stopCurrent;
    },
    reveal(index) {
      const range = hits[index];
      if (!range) return;
      mark(CURRENT, [range]);
      const selection = range.startContainer.ownerDocument?.getSelection();
      selection?.removeAllRanges();
      selection?.addRange(range);
      const element = range.startContainer.parentElement;
      element?.scrollIntoView?.({ block: 'center' });
    },
    clear() {
      stopCurrent?.();
      hits = [];
      mark(HIT, []);
      mark(CURRENT, []);
    },
  };
}

export const FIND_RULES = `::highlight(${HIT}){background-color:rgba(255,214,0,.45)}::highlight(${CURRENT}){background-color:rgba(255,140,0,.75)}`;
