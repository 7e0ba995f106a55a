import { describe, expect, it } from 'vitest';
import { frameCommand } from './frameKeys';

const press = (key: string, mods: string) => ({
  key,
  ctrlKey: mods.includes('c'),
  shiftKey: mods.includes('s'),
  altKey: mods.includes('a'),
  metaKey: mods.includes('m'),
});

describe('frameCommand', () => {
  it.each([
    ['o', 'c', 'open'],
    ['S', 'c', 'save'], // Caps Lock on
    ['s', 'c', 'save'],
    ['w', 'c', 'close-tab'],
    ['f', 'c', 'find'],
    ['Tab', 'c', 'next-tab'],
    ['Tab', 'cs', 'previous-tab'],
    ['PageDown', 'c', 'next-tab'],
    ['PageUp', 'c', 'previous-tab'],
    ['s', '', undefined], // typing an s
    ['w', 'cs', undefined],
    ['s', 'ca', undefined],
    ['q', 'c', undefined], // quitting is the host's
    ['z', 'c', undefined], // undo belongs to the view
    ['Tab', '', undefined],
    ['PageDown', 'cs', undefined],
  ])('%s with [%s] → %s', (key, mods, command) => expect(frameCommand(press(key, mods))).toBe(command));
});
