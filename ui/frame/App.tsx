import { useCallback, useEffect, useState } from 'react';
import { DocumentView } from './DocumentView';
import { ErrorBoundary } from './ErrorBoundary';
import { pickFile, type OpenedFile } from './fileIntake';
import { receiveHandedFiles } from './handedFiles';
import { addRecent, loadRecents, type RecentEntry } from './recents';
import { Sidebar } from './Sidebar';
import { TabBar } from './TabBar';
import { activeTab, closeTab, openTab, type TabsState } from './tabs';
import { applyTheme, initialTheme, toggledTheme } from './theme';
import { TopBar } from './TopBar';
import { WelcomePane } from './WelcomePane';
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

  const tab = activeTab(tabsState);
  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
      <TopBar onOpen={openFile} theme={theme} onToggleTheme={onToggleTheme} />
      <div style={{ display: 'flex', flex: 1, minHeight: 0 }}>
        <Sidebar recents={recents} onOpen={openFile} />
        <div style={{ display: 'flex', flexDirection: 'column', flex: 1, minWidth: 0 }}>
          <TabBar tabs={tabsState.tabs} activeId={tabsState.activeId} onSelect={onSelect} onClose={onClose} />
          <main style={{ flex: 1, minHeight: 0, overflow: 'hidden', background: 'var(--muted)' }}>
            <ErrorBoundary>
              {tab ? <DocumentView key={tab.id} tab={tab} /> : <WelcomePane onOpen={openFile} />}
            </ErrorBoundary>
          </main>
        </div>
      </div>
    </div>
  );
}
