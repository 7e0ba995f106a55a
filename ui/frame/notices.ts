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

interface NoticeStore {
  notices: readonly Notice[];
  nextId: number;
  readonly listeners: Set<Listener>;
}

// The viewers' script is built apart from the frame and carries its own copy of this module: the
// one store lives on the page's global object, so a viewer's notice reaches the frame's area.
const STORE_KEY = '__qinglanNotices';
const store: NoticeStore = ((globalThis as Record<string, unknown>)[STORE_KEY] ??= {
  notices: [],
  nextId: 1,
  listeners: new Set<Listener>(),
}) as NoticeStore;

function publish(next: readonly Notice[]): void {
  store.notices = next;
  for (const listener of store.listeners) listener(next);
}

export function showNotice(text: string, options: { action?: NoticeAction; tone?: 'info' | 'error' } = {}): number {
  const notice: Notice = { id: store.nextId++, text, action: options.action, tone: options.tone ?? 'info' };
  publish([...store.notices, notice]);
  setTimeout(() => dismissNotice(notice.id), notice.tone === 'error' ? NOTICE_MS * 2 : NOTICE_MS);
  return notice.id;
}

export function dismissNotice(id: number): void {
  if (store.notices.some((n) => n.id === id)) publish(store.notices.filter((n) => n.id !== id));
}

/** Calls `listener` now and at every change; returns the function that stops it. */
export function watchNotices(listener: Listener): () => void {
  store.listeners.add(listener);
  listener(store.notices);
  return () => store.listeners.delete(listener);
}
