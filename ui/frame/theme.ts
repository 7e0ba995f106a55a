import { readStorage, writeStorage } from './recents';

export const THEME_KEY = 'ql_theme';

const DARK_QUERY = '(prefers-color-scheme: dark)';

/** The desktop's own preference, as the web view reports it. */
export function desktopTheme(): string {
  return typeof matchMedia === 'function' && matchMedia(DARK_QUERY).matches ? 'dark' : 'light';
}

/** The stored choice; absent until the user picks one with the toggle. */
export function chosenTheme(storage: Storage = localStorage): string | null {
  return readStorage(storage, THEME_KEY) || null;
}

export function initialTheme(storage: Storage = localStorage): string {
  return chosenTheme(storage) ?? desktopTheme();
}

export function toggledTheme(theme: string): string {
  return theme === 'light' ? 'dark' : 'light';
}

export function applyTheme(theme: string): void {
  document.documentElement.setAttribute('data-theme', theme);
}

/** The user's pick with the toggle: kept, and from then on the desktop's preference is not followed. */
export function chooseTheme(theme: string, storage: Storage = localStorage): void {
  writeStorage(storage, THEME_KEY, theme);
}

/** Calls `follow` with the desktop's theme whenever its preference changes; returns the function that stops. */
export function watchDesktopTheme(follow: (theme: string) => void): () => void {
  if (typeof matchMedia !== 'function') return () => undefined;
  const query = matchMedia(DARK_QUERY);
  const changed = () => follow(query.matches ? 'dark' : 'light');
  query.addEventListener?.('change', changed);
  return () => query.removeEventListener?.('change', changed);
}
