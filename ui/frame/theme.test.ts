import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyTheme, chooseTheme, initialTheme, THEME_KEY, toggledTheme } from './theme';

function desktopPrefers(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: dark && query.includes('dark'),
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  }));
}

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('theme', () => {
  it.each([
    ['light', 'dark'],
    ['dark', 'light'],
    ['solarized', 'light'],
  ])('toggling %s gives %s', (from, to) => expect(toggledTheme(from)).toBe(to));

  it.each([
    ['nothing stored, light desktop', null, false, 'light'],
    ['nothing stored, dark desktop', null, true, 'dark'],
    ['a stored choice wins over the desktop', 'light', true, 'light'],
    ['any stored text is kept as it is', 'solarized', false, 'solarized'],
  ])('starts from %s', (_label, stored, dark, expected) => {
    desktopPrefers(dark);
    if (stored) localStorage.setItem(THEME_KEY, stored);
    expect(initialTheme()).toBe(expected);
  });

  it('applies the theme to the document element; only a choice is stored', () => {
    applyTheme('dark');
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(localStorage.getItem(THEME_KEY)).toBeNull();
    chooseTheme('dark');
    expect(localStorage.getItem(THEME_KEY)).toBe('dark');
  });
});
