import { useCallback, useEffect, useRef, useState } from 'react';
import { DocumentView } from './DocumentView';
import { ErrorBoundary } from './ErrorBoundary';
import { pickFile, type OpenedFile } from './fileIntake';
import { receiveHandedFiles } from './handedFiles';
import { addRecent, loadRecents, type RecentEntry } from './recents';
import { PrintController } from './print/PrintController';
import { Sidebar } from './Sidebar';
import { TabBar } from './TabBar';
import { activeTab, closeTab, openTab, type TabsState } from './tabs';
import { applyTheme, initialTheme, toggledTheme } from './theme';
import { TopBar } from './TopBar';
import { WelcomePane } from './WelcomePane';
import type { ViewerHandle } from './viewerProps';
import { prepareViewers } from '../viewers';

export function App() {
  const [theme, setTheme] = useState(initialTheme);
  const [recents, setRecents] = useState<RecentEntry[]>(() => loadRecents());
  const [tabsState, setTabsState] = useState<TabsState>({ tabs: [], activeId: null });

  useEffect(() => applyTheme(theme), [theme]);

  const addFile = useCallback((file: OpenedFile) => {
    const now = Date.now();
    setTabsState((s) => openTab(s, file, now));
    setRecents((list) => addRecent(list, { name: file.name, ext: file.ext, lastOpen: now }));
  }, []);

  const openFile = useCallback(async () => {
    prepareViewers();
    const file = await pickFile();
    if (file) addFile(file);
  }, [addFile]);

  // Files named on the command line or by the desktop open exactly like chosen ones.
  useEffect(() => receiveHandedFiles(addFile), [addFile]);

  const onToggleTheme = useCallback(() => setTheme(toggledTheme), []);
  const onSelect = useCallback((id: string) => setTabsState((s) => ({ ...s, activeId: id })), []);
  const onClose = useCallback((id: string) => setTabsState((s) => closeTab(s, id)), []);

  // Each tab's view stays mounted while the tab is open, so its edits and position survive a switch.
  const handles = useRef(new Map<string, ViewerHandle>());
  const handleReporters = useRef(new Map<string, (handle: ViewerHandle) => void>());
  const reporterFor = (id: string) => {
    let report = handleReporters.current.get(id);
    if (!report) {
      report = (handle: ViewerHandle) => handles.current.set(id, handle);
      handleReporters.current.set(id, report);
    }
    return report;
  };

  const tab = activeTab(tabsState);
  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
      <TopBar onOpen={openFile} theme={theme} onToggleTheme={onToggleTheme} />
      <div style={{ display: 'flex', flex: 1, minHeight: 0 }}>
        <Sidebar recents={recents} onOpen={openFile} />
        <div style={{ display: 'flex', flexDirection: 'column', flex: 1, minWidth: 0 }}>
          <TabBar tabs={tabsState.tabs} activeId={tabsState.activeId} onSelect={onSelect} onClose={onClose} />
          <main style={{ flex: 1, minHeight: 0, overflow: 'hidden', background: 'var(--muted)' }}>
            {tabsState.tabs.map((t) => (
              <div key={t.id} style={{ height: '100%', display: t.id === tab?.id ? 'block' : 'none' }}>
                <ErrorBoundary>
                  <DocumentView tab={t} active={t.id === tab?.id} onHandle={reporterFor(t.id)} />
                </ErrorBoundary>
              </div>
            ))}
            {!tab && <WelcomePane onOpen={openFile} />}
          </main>
        </div>
      </div>
      <PrintController target={() => tab && { name: tab.file.name, handle: handles.current.get(tab.id) }} />
    </div>
  );
}
