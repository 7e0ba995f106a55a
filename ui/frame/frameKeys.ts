import type { HostCommand } from './host';

/** The parts of a key press the frame's shortcuts look at. */
export interface KeyPress {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly metaKey: boolean;
}

/**
 * The frame's own keys, the same commands as the host's menu: Ctrl+O 打开, Ctrl+S 保存,
 * Ctrl+W 关闭标签页, Ctrl+F 查找, Ctrl+Tab / Ctrl+PageDown the next tab, Ctrl+Shift+Tab /
 * Ctrl+PageUp the previous one. Anything else is left to the page.
 */
export function frameCommand(press: KeyPress): HostCommand | undefined {
  if (!press.ctrlKey || press.altKey || press.metaKey) return undefined;
  switch (press.key) {
    case 'Tab':
      return press.shiftKey ? 'previous-tab' : 'next-tab';
    case 'PageDown':
      return press.shiftKey ? undefined : 'next-tab';
    case 'PageUp':
      return press.shiftKey ? undefined : 'previous-tab';
  }
  if (press.shiftKey) return undefined;
  switch (press.key.toLowerCase()) {
    case 'o':
      return 'open';
    case 's':
      return 'save';
    case 'w':
      return 'close-tab';
    case 'f':
      return 'find';
  }
  return undefined;
}
