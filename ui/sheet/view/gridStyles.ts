/** The grid's class rules, added to the page once: a large sheet draws hundreds of cells at once. */
const RULES = `
/* Scrolling moves what is painted instead of painting the view again each frame. */
.sg-area { flex: 1; min-height: 0; overflow: auto; position: relative; background: var(--card); outline: none; font-size: 13px; will-change: scroll-position; }
.sg-content { position: relative; }
.sg-layer { position: absolute; left: 0; top: 0; }
.sg-chunk { position: absolute; left: 0; contain: strict; will-change: transform; }
.sg-sticky-top { position: sticky; top: 0; height: 0; z-index: 3; }
.sg-sticky-left { position: sticky; left: 0; width: 0; height: 0; z-index: 2; }
.sg-sticky-corner { position: sticky; top: 0; left: 0; width: 0; height: 0; z-index: 4; }
.sg-cell { position: absolute; box-sizing: border-box; overflow: hidden; white-space: pre; text-overflow: clip; padding: 0 3px 1px;
  border-right: 1px solid var(--border); border-bottom: 1px solid var(--border); color: var(--fg); line-height: 1.3; }
.sg-mid { text-align: center; }
.sg-end { text-align: right; }
.sg-tall { display: flex; align-items: flex-end; }
.sg-tall.sg-mid { justify-content: center; }
.sg-tall.sg-end { justify-content: flex-end; }
.sg-sticky-top .sg-cell, .sg-sticky-left .sg-cell, .sg-sticky-corner .sg-cell { background: var(--card); }
.sg-wrap { white-space: pre-wrap; word-break: break-all; align-items: flex-start; }
.sg-head { position: absolute; box-sizing: border-box; background: var(--muted); color: var(--muted-fg); font-size: 12px;
  border-right: 1px solid var(--border); border-bottom: 1px solid var(--border); display: flex; align-items: center; justify-content: center; overflow: hidden; user-select: none; }
.sg-head.sg-on { background: color-mix(in srgb, var(--primary, #2563eb) 18%, var(--muted)); color: var(--fg); }
.sg-frame { position: absolute; box-sizing: border-box; border: 2px solid var(--primary, #2563eb); pointer-events: none; z-index: 1; }
.sg-block { position: absolute; background: color-mix(in srgb, var(--primary, #2563eb) 12%, transparent); pointer-events: none; z-index: 1; }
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
