import { readStorage, writeStorage } from './recents';

export const THEME_KEY = 'ql_theme';

export function initialTheme(storage: Storage = localStorage): string {
  return readStorage(storage, THEME_KEY) || 'light';
}

export function toggledTheme(theme: string): string {
  return theme === 'light' ? 'dark' : 'light';
}

export function applyTheme(theme: string, storage: Storage = localStorage): void {
  document.documentElement.setAttribute('data-theme', theme);
  writeStorage(storage, THEME_KEY, theme);
}
