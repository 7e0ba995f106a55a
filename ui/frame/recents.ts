export interface RecentEntry {
  name: string;
  path?: string;
  ext: string;
  lastOpen: number;
}

export const RECENTS_KEY = 'ql_office_recents';
export const RECENTS_LIMIT = 20;

function isRecentEntry(value: unknown): value is RecentEntry {
  if (typeof value !== 'object' || value === null) return false;
  const e = value as Record<string, unknown>;
  return (
    typeof e.name === 'string' &&
    typeof e.ext === 'string' &&
    typeof e.lastOpen === 'number' &&
    (e.path === undefined || typeof e.path === 'string')
  );
}

/** Members in the stored order name, path (only when present), ext, lastOpen. */
function normalise(e: RecentEntry): RecentEntry {
  return e.path === undefined
    ? { name: e.name, ext: e.ext, lastOpen: e.lastOpen }
    : { name: e.name, path: e.path, ext: e.ext, lastOpen: e.lastOpen };
}

/** Stored data is never trusted: anything that is not a list of well-formed entries is skipped. */
export function parseRecents(text: string | null): RecentEntry[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text || '[]');
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.filter(isRecentEntry).map(normalise);
}

export function loadRecents(storage: Storage = localStorage): RecentEntry[] {
  return parseRecents(readStorage(storage, RECENTS_KEY));
}

export function mergeRecent(list: readonly RecentEntry[], entry: RecentEntry): RecentEntry[] {
  const fresh = normalise(entry);
  const rest = list.filter((e) => !(e.name === fresh.name && e.path === fresh.path));
  return [fresh, ...rest].slice(0, RECENTS_LIMIT);
}

export function addRecent(
  list: readonly RecentEntry[],
  entry: RecentEntry,
  storage: Storage = localStorage,
): RecentEntry[] {
  const next = mergeRecent(list, entry);
  writeStorage(storage, RECENTS_KEY, JSON.stringify(next));
  return next;
}

// Storage can be unavailable or full; the frame keeps working from memory then.
export function readStorage(storage: Storage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStorage(storage: Storage, key: string, value: string): void {
  try {
    storage.setItem(key, value);
  } catch {
    /* nothing to do: the value lives on in memory */
  }
}
