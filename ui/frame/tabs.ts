import type { OpenedFile } from './fileIntake';

export interface Tab {
  id: string;
  file: OpenedFile;
}

export interface TabsState {
  tabs: Tab[];
  activeId: string | null;
}

export function tabId(file: OpenedFile, now: number): string {
  return `${file.name}-${now}`;
}

export function openTab(state: TabsState, file: OpenedFile, now: number): TabsState {
  // Files handed over together may share a name and a millisecond; a later time keeps ids unique.
  let id = tabId(file, now);
  for (let later = now + 1; state.tabs.some((t) => t.id === id); later++) id = tabId(file, later);
  return { tabs: [...state.tabs, { id, file }], activeId: id };
}

/**
 * Closing the active tab activates its right neighbour, else its left one, as desktop readers do;
 * closing another tab keeps the active one.
 */
export function closeTab(state: TabsState, id: string): TabsState {
  const index = state.tabs.findIndex((t) => t.id === id);
  if (index < 0) return state;
  const tabs = state.tabs.filter((t) => t.id !== id);
  const activeId = state.activeId === id ? (tabs[Math.min(index, tabs.length - 1)]?.id ?? null) : state.activeId;
  return { tabs, activeId };
}

/** The tab `step` places right of the active one (negative: left), wrapping round at either end. */
export function cycleTab(state: TabsState, step: number): TabsState {
  const count = state.tabs.length;
  if (count === 0) return state;
  const index = state.tabs.findIndex((t) => t.id === state.activeId);
  const next = (((index < 0 ? 0 : index + step) % count) + count) % count;
  return { ...state, activeId: state.tabs[next]!.id };
}

export function activeTab(state: TabsState): Tab | undefined {
  return state.tabs.find((t) => t.id === state.activeId);
}
