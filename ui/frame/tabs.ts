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

/** Closing the active tab activates the leftmost remaining tab; closing another keeps the active one. */
export function closeTab(state: TabsState, id: string): TabsState {
  const tabs = state.tabs.filter((t) => t.id !== id);
  const activeId = state.activeId === id ? (tabs[0]?.id ?? null) : state.activeId;
  return { tabs, activeId };
}

export function activeTab(state: TabsState): Tab | undefined {
  return state.tabs.find((t) => t.id === state.activeId);
}
