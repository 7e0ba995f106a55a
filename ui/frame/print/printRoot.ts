import { printFontRules } from './printFonts';

/**
 * Where a print tree lives while it prints: a root beside the application's own, shown only in the
 * print media, where everything else (the frame's sidebar, tabs, toolbars, the document's own
 * screen view) is hidden. One tree at a time; mounting a new one replaces the old.
 */
export const PRINT_ROOT_ID = 'ql-print-root';
const STYLE_ID = 'ql-print-style';

const PRINT_CSS = `
@media print {
${printFontRules()}
}
@media screen { #${PRINT_ROOT_ID} { display: none !important; } }
@media print {
  html, body { height: auto !important; min-height: 0 !important; margin: 0 !important; padding: 0 !important; overflow: visible !important; background: #fff !important; }
  body > :not(#${PRINT_ROOT_ID}) { display: none !important; }
  #${PRINT_ROOT_ID} {
    display: block !important;
    color: #000;
    background: #fff;
    color-scheme: light;
    -webkit-print-color-adjust: exact;
    print-color-adjust: exact;
  }
}`;

function ensureStyle(doc: Document): void {
  if (doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = STYLE_ID;
  style.textContent = PRINT_CSS;
  doc.head.appendChild(style);
}

function newRoot(doc: Document): HTMLElement {
  ensureStyle(doc);
  doc.getElementById(PRINT_ROOT_ID)?.remove();
  const root = doc.createElement('div');
  root.id = PRINT_ROOT_ID;
  doc.body.appendChild(root);
  return root;
}

/**
 * Puts `tree` into the print root (replacing any tree there); returns the function that takes it
 * out. A tree already built in place (printTreeInPlace) stays where it is.
 */
export function mountPrintTree(tree: HTMLElement, doc: Document = document): () => void {
  const parent = tree.parentElement;
  if (parent?.id === PRINT_ROOT_ID && parent.parentElement === doc.body) return () => parent.remove();
  const root = newRoot(doc);
  root.appendChild(tree);
  return () => root.remove();
}

/**
 * An empty print tree already in the print root (replacing any tree there), for a viewer to fill
 * a page at a time: the screen never lays it out, and mounting it moves nothing. Moving a
 * finished tree of thousands of pages into the document was one step of about a second. Taken
 * out again when `signal` aborts before the tree is printed.
 */
export function printTreeInPlace(signal: AbortSignal, doc: Document = document): HTMLElement {
  const root = newRoot(doc);
  const tree = doc.createElement('div');
  root.appendChild(tree);
  signal.addEventListener('abort', () => root.remove(), { once: true });
  return tree;
}

/**
 * Resolves once every image in the tree has loaded (or failed to) and the fonts it asks for are
 * loaded, so no page is printed before its pictures. Images are not decoded here: a long document
 * has hundreds of page-sized pictures, and decoding them all up front would hold every one of them
 * in memory at once. Instead each is marked for decoding at the moment it is drawn, which printing
 * does page by page, so the printed output still has every image.
 */
export async function printTreeReady(tree: HTMLElement, doc: Document = document): Promise<void> {
  const images = [...tree.querySelectorAll('img')];
  for (const img of images) {
    img.decoding = 'sync';
    img.loading = 'eager';
  }
  await Promise.all(images.map(loaded));
  await doc.fonts?.ready;
}

/** Resolves once `img` has its data, or has failed to get it (a broken image prints as it is). */
function loaded(img: HTMLImageElement): Promise<void> {
  if (img.complete) return Promise.resolve();
  return new Promise((resolve) => {
    const done = () => {
      img.removeEventListener('load', done);
      img.removeEventListener('error', done);
      resolve();
    };
    img.addEventListener('load', done);
    img.addEventListener('error', done);
  });
}
