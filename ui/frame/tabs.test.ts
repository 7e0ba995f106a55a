import { describe, expect, it } from 'vitest';
import type { OpenedFile } from './fileIntake';
import { closeTab, cycleTab, openTab, type TabsState } from './tabs';

const file = (name: string): OpenedFile => ({ name, ext: name.split('.').pop() ?? '', buffer: new ArrayBuffer(0) });

function withTabs(names: string[], active: string | null): TabsState {
  return { tabs: names.map((n) => ({ id: n, file: file(n) })), activeId: active };
}

describe('openTab', () => {
  it('appends a tab named after the file and the opening time, and activates it', () => {
    let s: TabsState = { tabs: [], activeId: null };
    s = openTab(s, file('a.pdf'), 1);
    s = openTab(s, file('a.pdf'), 2);
    expect(s.tabs.map((t) => t.id)).toEqual(['a.pdf-1', 'a.pdf-2']);
    expect(s.activeId).toBe('a.pdf-2');
  });

  it('keeps ids unique when two files of one name open in the same millisecond', () => {
    let s: TabsState = { tabs: [], activeId: null };
    for (const now of [5, 5, 5, 6]) s = openTab(s, file('报告.docx'), now);
    expect(s.tabs.map((t) => t.id)).toEqual(['报告.docx-5', '报告.docx-6', '报告.docx-7', '报告.docx-8']);
    expect(s.activeId).toBe('报告.docx-8');
  });
});

describe('closeTab', () => {
  it.each([
    ['the active middle tab → its right neighbour', ['A', 'B', 'C'], 'B', 'B', ['A', 'C'], 'C'],
    ['the active first tab → its right neighbour', ['A', 'B', 'C'], 'A', 'A', ['B', 'C'], 'B'],
    ['the active last tab → its left neighbour', ['A', 'B', 'C'], 'C', 'C', ['A', 'B'], 'B'],
    ['another tab → the active one stays', ['A', 'B', 'C'], 'B', 'C', ['A', 'B'], 'B'],
    ['the last tab → none active', ['A'], 'A', 'A', [], null],
    ['an unknown id → nothing changes', ['A', 'B'], 'B', 'Z', ['A', 'B'], 'B'],
  ])('%s', (_label, names, active, closed, left, nowActive) => {
    const s = closeTab(withTabs(names, active), closed);
    expect(s.tabs.map((t) => t.id)).toEqual(left);
    expect(s.activeId).toBe(nowActive);
  });
});

describe('cycleTab', () => {
  it.each([
    ['forward from the middle', ['A', 'B', 'C'], 'B', 1, 'C'],
    ['forward from the last wraps to the first', ['A', 'B', 'C'], 'C', 1, 'A'],
    ['back from the first wraps to the last', ['A', 'B', 'C'], 'A', -1, 'C'],
    ['one tab stays active', ['A'], 'A', -1, 'A'],
    ['no active tab → the first', ['A', 'B'], null, 1, 'A'],
  ])('%s', (_label, names, active, step, nowActive) => {
    expect(cycleTab(withTabs(names, active), step).activeId).toBe(nowActive);
  });

  it('leaves an empty strip alone', () => {
    expect(cycleTab(withTabs([], null), 1)).toEqual({ tabs: [], activeId: null });
  });
});
