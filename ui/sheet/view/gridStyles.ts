/** The grid's class rules, added to the page once. */
const RULES = `
/* Scrolling moves what is painted instead of painting the view again each frame. */
.sg-area { flex: 1; min-height: 0; overflow: auto; position: relative; background: var(--card); outline: none; font-size: 13px; will-change: scroll-position; }
.sg-content { position: relative; }
/* The view is drawn into one canvas that stays in place while the content scrolls under it. */
.sg-view { position: sticky; top: 0; left: 0; z-index: 0; overflow: hidden; }
.sg-view canvas { display: block; }
.sg-mirror { position: absolute; left: 0; top: 0; right: 0; bottom: 0; overflow: hidden; pointer-events: none; }
.sg-mirror-row { display: contents; }
.sg-mirror-row > div { position: absolute; overflow: hidden; white-space: pre; color: transparent; font-size: 13px; line-height: 1.3; }
.sg-layer { position: absolute; left: 0; top: 0; z-index: 1; }
.sg-editor { position: absolute; box-sizing: border-box; z-index: 2; margin: 0; resize: none; overflow: hidden; font: inherit; font-size: 13px;
  padding: 1px 3px; border: 2px solid var(--primary, #2563eb); background: var(--card); color: var(--fg); outline: none; white-space: pre; }
.sg-editor.sg-idle { opacity: 0; pointer-events: none; }
.sg-bar { display: flex; gap: 6px; align-items: center; padding: 4px 12px; background: var(--card); border-bottom: 1px solid var(--border); }
.sg-bar input { font: inherit; font-size: 13px; padding: 2px 6px; border: 1px solid var(--border); border-radius: 4px; background: var(--card); color: var(--fg); }
.sg-failure { flex: 1; background: var(--muted); }
`;

let added = false;

export function addGridStyles(): void {
  if (added || typeof document === 'undefined') return;
  added = true;
  const style = document.createElement('style');
  style.dataset.sheetGrid = '';
  style.textContent = RULES;
  document.head.appendChild(style);
}
