import type { ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';

/**
 * The DOM that `node` renders to, as a static copy that no React root owns: print views are drawn
 * by the viewers' own components, then kept only as long as the print lasts.
 */
export function staticTree(node: ReactNode, doc: Document = document): DocumentFragment {
  const host = doc.createElement('div');
  const root = createRoot(host);
  flushSync(() => root.render(node));
  const copy = doc.createDocumentFragment();
  for (const child of host.childNodes) copy.appendChild(child.cloneNode(true));
  root.unmount();
  return copy;
}
