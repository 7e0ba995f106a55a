import { describe, expect, it } from 'vitest';
import { applyTheme, initialTheme, THEME_KEY, toggledTheme } from './theme';

describe('theme', () => {
  it.each([
    ['light', 'dark'],
    ['dark', 'light'],
    ['solarized', 'light'],
  ])('toggling %s gives %s', (from, to) => expect(toggledTheme(from)).toBe(to));

  it('starts from the stored text, or light when none is stored', () => {
    localStorage.clear();
    expect(initialTheme()).toBe('light');
    localStorage.setItem(THEME_KEY, 'solarized');
    expect(initialTheme()).toBe('solarized');
  });

  it('applies the bare text to the document element and to storage', () => {
    applyTheme('dark');
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(localStorage.getItem(THEME_KEY)).toBe('dark');
  });
});
