import { twipsToPx } from '../layout/cssOf';

interface Stop {
  px: number;
  align: string;
  leader: string;
}

function stopsOf(p: HTMLElement): Stop[] {
  return (p.dataset.tabs ?? '')
    .split(' ')
    .filter(Boolean)
    .map((entry) => {
      const [pos, align, leader] = entry.split(':');
      return { px: twipsToPx(Number(pos)), align: align ?? 'left', leader: leader ?? '' };
    })
    .filter((s) => Number.isFinite(s.px) && s.align !== 'clear' && s.align !== 'bar');
}

/** Width of what follows a tab up to the next tab or the paragraph's end. */
function followingWidth(tab: HTMLElement, p: HTMLElement): number {
  const range = p.ownerDocument.createRange();
  range.setStartAfter(tab);
  const tabs = Array.from(p.querySelectorAll('.ql-word-tab'));
  const next = tabs[tabs.indexOf(tab) + 1];
  if (next) range.setEndBefore(next);
  else range.setEnd(p, p.childNodes.length);
  return range.getBoundingClientRect().width;
}

/**
 * Widens each tab in the paragraphs under `root` (or `root` itself) to the paragraph's next tab stop
 * (left, centred, right or decimal, measured from the column's left edge), or to the next default
 * stop past the last one. Works on laid-out paragraphs.
 */
export function alignTabs(root: HTMLElement, defaultTabTw = 720): void {
  const step = twipsToPx(defaultTabTw) || 48;
  const paragraphs = [...(root.localName === 'p' ? [root] : []), ...root.querySelectorAll<HTMLElement>('p')];
  for (const p of paragraphs) {
    const tabs = p.querySelectorAll<HTMLElement>('.ql-word-tab');
    if (tabs.length === 0) continue;
    const style = getComputedStyle(p);
    const indent = parseFloat(style.marginLeft) || 0;
    const stops = stopsOf(p);
    // A hanging indent stops the first tab at the paragraph's left indent, as Word does.
    if ((parseFloat(style.textIndent) || 0) < 0 && !stops.some((s) => Math.abs(s.px - indent) < 1)) {
      stops.push({ px: indent, align: 'left', leader: '' });
      stops.sort((a, b) => a.px - b.px);
    }
    const columnLeft = p.getBoundingClientRect().left - indent;
    for (const tab of tabs) {
      tab.style.display = 'inline-block';
      tab.style.width = '0px';
      const x = tab.getBoundingClientRect().left - columnLeft;
      const stop = stops.find((s) => s.px > x + 0.5);
      let width: number;
      if (!stop) width = (Math.floor(x / step) + 1) * step - x;
      else if (stop.align === 'left') width = stop.px - x;
      else {
        const after = followingWidth(tab, p);
        width = stop.px - x - (stop.align === 'center' ? after / 2 : after);
      }
      tab.style.width = `${Math.max(width, 0)}px`;
      if (stop?.leader === 'dot' || stop?.leader === 'middleDot') tab.style.borderBottom = '1px dotted currentColor';
      else if (stop?.leader === 'hyphen' || stop?.leader === 'underscore' || stop?.leader === 'heavy') tab.style.borderBottom = '1px solid currentColor';
    }
  }
}

/**
 * Aligns the tabs of each chunk of a long surface when it comes near the screen (chunks off screen
 * are not laid out, and measuring them all would lay out the whole document), and again after edits.
 */
export function alignTabsWhenShown(surface: HTMLElement, defaultTabTw?: number): { observe(chunk: Element): void; again(p: HTMLElement): void; disconnect(): void } {
  if (typeof IntersectionObserver !== 'function') return { observe: () => {}, again: () => {}, disconnect: () => {} };
  const observer = new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        observer.unobserve(entry.target);
        alignTabs(entry.target as HTMLElement, defaultTabTw);
      }
    },
    { root: surface.closest('.ql-word-area'), rootMargin: '1500px 0px' },
  );
  return {
    observe: (chunk) => chunk.querySelector('.ql-word-tab') && observer.observe(chunk),
    again: (p) => p.querySelector('.ql-word-tab') && alignTabs(p, defaultTabTw),
    disconnect: () => observer.disconnect(),
  };
}
