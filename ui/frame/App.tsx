import { useCallback, useEffect, useRef, useState } from 'react';
import { CloseQuestion, tabQuestion, windowQuestion, type CloseAnswer, type Question } from './CloseQuestion';
import { DocumentView } from './DocumentView';
import { ErrorBoundary } from './ErrorBoundary';
import { extensionOf, pickFiles, type OpenedFile } from './fileIntake';
import { FindBar } from './FindBar';
import { frameCommand } from './frameKeys';
import { receiveHandedFiles } from './handedFiles';
import { answerBeforeClose, forgetFile, onHostCommand, reopenFile, type HostCommand } from './host';
import { NoticeArea } from './NoticeArea';
import { showNotice } from './notices';
import { addRecent, droppedFiles, loadRecents, removeRecent, type RecentEntry } from './recents';
import { PrintController } from './print/PrintController';
import { Sidebar } from './Sidebar';
import { TabBar } from './TabBar';
import { activeTab, closeTab, cycleTab, openTab, type TabsState } from './tabs';
import { applyTheme, chooseTheme, chosenTheme, initialTheme, toggledTheme, watchDesktopTheme } from './theme';
import { TopBar } from './TopBar';
import { useViewHandles } from './useViewHandles';
import { WelcomePane } from './WelcomePane';
import { prepareViewers } from '../viewers';

export const CANNOT_SAVE = '当前文档不能保存';
export const FILE_GONE = '文件已移动或删除';

interface Asking {
  readonly question: Question;
  readonly answer: (answer: CloseAnswer) => void;
}

export function App() {
  const [theme, setTheme] = useState(initialTheme);
  const [recents, setRecents] = useState<RecentEntry[]>(() => loadRecents());
  const [tabsState, setTabsState] = useState<TabsState>({ tabs: [], activeId: null });
  const [asking, setAsking] = useState<Asking | null>(null);
  const [find, setFind] = useState({ open: false, focusKey: 0 });
  const { handles, edited, handle, reporterFor } = useViewHandles(tabsState.tabs);

  // Commands run from keys, the menu and the window's close question read the latest state.
  const tabsNow = useRef(tabsState);
  tabsNow.current = tabsState;
  const askingNow = useRef(asking);
  askingNow.current = asking;

  useEffect(() => applyTheme(theme), [theme]);
  // The desktop's light or dark preference is followed until the user picks a theme.
  useEffect(() => watchDesktopTheme((desktop) => chosenTheme() === null && setTheme(desktop)), []);
  const onToggleTheme = useCallback(() => {
    setTheme((t) => {
      const next = toggledTheme(t);
      chooseTheme(next);
      return next;
    });
  }, []);

  const addFile = useCallback((file: OpenedFile) => {
    const now = Date.now();
    setTabsState((s) => openTab(s, file, now));
    setRecents((list) => {
      const next = addRecent(list, { name: file.name, ext: file.ext, lastOpen: now, ...(file.fileId ? { file: file.fileId } : {}) });
      for (const id of droppedFiles(list, next)) forgetFile(id);
      return next;
    });
  }, []);

  const openFiles = useCallback(async () => {
    prepareViewers();
    for (const file of await pickFiles()) addFile(file);
  }, [addFile]);

  // Files named on the command line, dropped on the window or reopened from the recent list.
  useEffect(() => receiveHandedFiles(addFile), [addFile]);

  const reopen = useCallback(async (entry: RecentEntry) => {
    const outcome = entry.file ? await reopenFile(entry.file) : 'unknown';
    if (outcome === 'opened') {
      prepareViewers();
      return;
    }
    if (outcome === 'missing') {
      const remove = () => {
        setRecents((list) => removeRecent(list, entry));
        if (entry.file) forgetFile(entry.file);
      };
      showNotice(`${FILE_GONE}：${entry.name}`, { tone: 'error', action: { label: '移除记录', run: remove } });
      return;
    }
    showNotice(`无法直接打开「${entry.name}」，请通过「打开文件」选择它`);
  }, []);

  /** Shows the question; a second question while one is up is answered 取消 at once. */
  const ask = useCallback((question: Question): Promise<CloseAnswer> => {
    if (askingNow.current) return Promise.resolve('cancel');
    return new Promise((resolve) => {
      const next: Asking = {
        question,
        answer: (answer) => {
          askingNow.current = null;
          setAsking(null);
          resolve(answer);
        },
      };
      askingNow.current = next;
      setAsking(next);
    });
  }, []);

  const closeTabAsking = useCallback(
    async (id: string) => {
      const tab = tabsNow.current.tabs.find((t) => t.id === id);
      const view = handle(id);
      if (!tab) return;
      if (view?.dirty) {
        const answer = await ask(tabQuestion(tab.file.name, !!view.save));
        if (answer === 'cancel') return;
        if (answer === 'save') {
          const save = handle(id)?.save;
          // A failed save keeps the tab and its edits.
          if (!save || !(await save())) return;
        }
      }
      setTabsState((s) => closeTab(s, id));
    },
    [ask, handle],
  );

  // The host asks before the window closes (its close button, Ctrl+Q, the menu's quit).
  useEffect(
    () =>
      answerBeforeClose(async () => {
        const unsaved = tabsNow.current.tabs.filter((t) => handle(t.id)?.dirty);
        if (unsaved.length === 0) return true;
        const canSave = unsaved.every((t) => handle(t.id)?.save);
        const answer = await ask(windowQuestion(unsaved.map((t) => t.file.name), canSave));
        if (answer !== 'save') return answer === 'discard';
        for (const tab of unsaved) {
          const save = handle(tab.id)?.save;
          if (!save || !(await save())) {
            setTabsState((s) => ({ ...s, activeId: tab.id }));
            return false;
          }
        }
        return true;
      }),
    [ask, handle],
  );

  const saveActive = useCallback(() => {
    const id = tabsNow.current.activeId;
    if (id === null) return;
    const save = handle(id)?.save;
    if (save) void save();
    else showNotice(CANNOT_SAVE);
  }, [handle]);

  const run = useCallback(
    (command: HostCommand) => {
      if (askingNow.current) return;
      switch (command) {
        case 'open':
          void openFiles();
          break;
        case 'save':
          saveActive();
          break;
        case 'close-tab':
          if (tabsNow.current.activeId !== null) void closeTabAsking(tabsNow.current.activeId);
          break;
        case 'find':
          if (tabsNow.current.activeId !== null) setFind((f) => ({ open: true, focusKey: f.focusKey + 1 }));
          break;
        case 'next-tab':
          setTabsState((s) => cycleTab(s, 1));
          break;
        case 'previous-tab':
          setTabsState((s) => cycleTab(s, -1));
          break;
      }
    },
    [openFiles, saveActive, closeTabAsking],
  );

  // Capture phase: the frame's keys work wherever the focus is (a cell, an editing surface).
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const command = frameCommand(e);
      if (!command || askingNow.current) return;
      e.preventDefault();
      e.stopPropagation();
      if (!e.repeat || command === 'next-tab' || command === 'previous-tab') run(command);
    };
    window.addEventListener('keydown', onKey, true);
    const stopCommands = onHostCommand(run);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      stopCommands();
    };
  }, [run]);

  // Files dropped on the page open as tabs, in order; a drop never replaces the page.
  useEffect(() => {
    const carriesFiles = (e: DragEvent) => !!e.dataTransfer && [...e.dataTransfer.types].includes('Files');
    const onDragOver = (e: DragEvent) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer!.dropEffect = 'copy';
    };
    const onDrop = (e: DragEvent) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      const dropped = [...e.dataTransfer!.files];
      void (async () => {
        for (const file of dropped) {
          try {
            addFile({ name: file.name, ext: extensionOf(file.name), buffer: await file.arrayBuffer() });
          } catch {
            // A file that cannot be read opens nothing.
          }
        }
      })();
    };
    window.addEventListener('dragover', onDragOver);
    window.addEventListener('drop', onDrop);
    return () => {
      window.removeEventListener('dragover', onDragOver);
      window.removeEventListener('drop', onDrop);
    };
  }, [addFile]);

  const onSelect = useCallback((id: string) => setTabsState((s) => ({ ...s, activeId: id })), []);
  const onClose = useCallback((id: string) => void closeTabAsking(id), [closeTabAsking]);
  const closeFind = useCallback(() => setFind((f) => ({ ...f, open: false })), []);

  const tab = activeTab(tabsState);
  const activeHandle = tab ? handles.get(tab.id) : undefined;
  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
      <TopBar onOpen={openFiles} onSave={saveActive} canSave={!!activeHandle?.save} theme={theme} onToggleTheme={onToggleTheme} />
      <div style={{ display: 'flex', flex: 1, minHeight: 0 }}>
        <Sidebar recents={recents} onOpen={openFiles} onReopen={reopen} />
        <div style={{ display: 'flex', flexDirection: 'column', flex: 1, minWidth: 0 }}>
          <TabBar tabs={tabsState.tabs} activeId={tabsState.activeId} edited={edited} onSelect={onSelect} onClose={onClose} />
          <main style={{ flex: 1, minHeight: 0, overflow: 'hidden', background: 'var(--muted)', position: 'relative' }}>
            {find.open && tab && <FindBar provider={activeHandle?.find} focusKey={find.focusKey} onClose={closeFind} />}
            {/* Each tab's view stays mounted while the tab is open, so its edits and position survive a switch. */}
            {tabsState.tabs.map((t) => (
              <div key={t.id} style={{ height: '100%', display: t.id === tab?.id ? 'block' : 'none' }}>
                <ErrorBoundary>
                  <DocumentView tab={t} active={t.id === tab?.id} onHandle={reporterFor(t.id)} />
                </ErrorBoundary>
              </div>
            ))}
            {!tab && <WelcomePane onOpen={openFiles} />}
          </main>
        </div>
      </div>
      <NoticeArea />
      {asking && <CloseQuestion question={asking.question} onAnswer={asking.answer} />}
      <PrintController target={() => tab && { name: tab.file.name, handle: handle(tab.id) }} />
    </div>
  );
}
