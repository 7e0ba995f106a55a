export interface RecentEntry {
  name: string;
  path?: string;
  ext: string;
  lastOpen: number;
  /** The host's opaque id for the file's location (never a path); absent outside the host. */
  file?: string;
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
    (e.path === undefined || typeof e.path === 'string') &&
    (e.file === undefined || typeof e.file === 'string')
  );
}

/** Members in the stored order name, path, ext, lastOpen, file (path and file only when present). */
function normalise(e: RecentEntry): RecentEntry {
  return {
    name: e.name,
    ...(e.path === undefined ? {} : { path: e.path }),
    ext: e.ext,
    lastOpen: e.lastOpen,
    ...(e.file === undefined ? {} : { file: e.file }),
  };
}

/**
 * Whether a new entry takes an older one's place: the same name and path, and the same file where
 * both know theirs (two files of one name in different folders are two entries).
 */
function sameFile(a: RecentEntry, b: RecentEntry): boolean {
  return a.name === b.name && a.path === b.path && (a.file === undefined || b.file === undefined || a.file === b.file);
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
  const rest = list.filter((e) => !sameFile(e, fresh));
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

export function removeRecent(list: readonly RecentEntry[], entry: RecentEntry, storage: Storage = localStorage): RecentEntry[] {
  const next = list.filter((e) => e !== entry);
  writeStorage(storage, RECENTS_KEY, JSON.stringify(next));
  return next;
}

/** Host file ids that `before` held and `after` no longer does: the host may forget their locations. */
export function droppedFiles(before: readonly RecentEntry[], after: readonly RecentEntry[]): string[] {
  const kept = new Set(after.map((e) => e.file));
  return before.flatMap((e) => (e.file !== undefined && !kept.has(e.file) ? [e.file] : []));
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
