/**
 * Short non-modal notices at the bottom of the window (a save's outcome, a recovery reading): each
 * closes by itself after a few seconds. Anything on the page may post one; the frame shows them.
 */
export interface NoticeAction {
  readonly label: string;
  readonly run: () => void;
}

export interface Notice {
  readonly id: number;
  readonly text: string;
  readonly action?: NoticeAction;
  /** 'error' notices are announced assertively and stay twice as long. */
  readonly tone: 'info' | 'error';
}

export const NOTICE_MS = 6000;

type Listener = (notices: readonly Notice[]) => void;

let notices: readonly Notice[] = [];
let nextId = 1;
const listeners = new Set<Listener>();

function publish(next: readonly Notice[]): void {
  notices = next;
  for (const listener of listeners) listener(notices);
}

export function showNotice(text: string, options: { action?: NoticeAction; tone?: 'info' | 'error' } = {}): number {
  const notice: Notice = { id: nextId++, text, action: options.action, tone: options.tone ?? 'info' };
  publish([...notices, notice]);
  setTimeout(() => dismissNotice(notice.id), notice.tone === 'error' ? NOTICE_MS * 2 : NOTICE_MS);
  return notice.id;
}

export function dismissNotice(id: number): void {
  if (notices.some((n) => n.id === id)) publish(notices.filter((n) => n.id !== id));
}

/** Calls `listener` now and at every change; returns the function that stops it. */
export function watchNotices(listener: Listener): () => void {
  listeners.add(listener);
  listener(notices);
  return () => listeners.delete(listener);
}
