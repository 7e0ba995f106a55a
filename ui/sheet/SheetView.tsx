import { Save } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { FailureNotice } from '../frame/FailureNotice';
import type { FindProvider } from '../frame/find';
import { useViewerHandle } from '../frame/useViewerHandle';
import type { ViewerHandle, ViewerProps } from '../frame/viewerProps';
import { VIEW_TOOLBAR_STYLE } from '../frame/viewStyles';
import type { CellAddress } from './cellRange';
import { inputFromText } from './editing/cellInput';
import { recordChange, redo, startHistory, undo, type EditHistory } from './editing/editHistory';
import { loadWorkbook, type LoadedWorkbook } from './loadSheets';
import { keyOf } from './reading/sheetLook';
import { readCellsInWorkers } from './readInWorker';
import { SheetSwitcher } from './SheetSwitcher';
import { searchSheets } from './view/findCells';
import { workbookAccesses } from './view/sheetAccess';
import { SheetWorkspace, type CellEntry, type WorkspaceHandle } from './view/SheetWorkspace';
import { pageSlicer } from './workSlicer';

const VIEW_STYLE = { height: '100%', display: 'flex', flexDirection: 'column' } as const;
const LOADING_STYLE = { fontSize: 12, color: 'var(--muted-fg)' } as const;

/**
 * A workbook shown as the file shows it, one grid per sheet, edited like a spreadsheet. An .xlsx
 * is saved in place (only the edited cells change); an .xls is saved as an .xlsx beside it.
 */
export function SheetView({ file, active = true, onHandle }: ViewerProps) {
  const [book, setBook] = useState<LoadedWorkbook>();
  const [failure, setFailure] = useState<unknown>();
  const [current, setCurrent] = useState(0);
  const [history, setHistory] = useState<EditHistory>(() => startHistory(0));
  const [savedVersion, setSavedVersion] = useState(0);
  const edits = history.present.edits;
  const generation = history.present.version;
  const [saving, setSaving] = useState(false);
  const [reveal, setReveal] = useState<{ sheet: number; cell: CellAddress }>();
  const workspace = useRef<WorkspaceHandle>(null);

  useEffect(() => {
    const reading = new AbortController();
    const slicer = pageSlicer();
    // A large sheet's first rows are shown while the rest is read; edits made over them stay.
    let shownFirst = false;
    const showFirstRows = (first: LoadedWorkbook) => {
      if (reading.signal.aborted) return;
      shownFirst = true;
      setBook(first);
      setHistory(startHistory(first.sheets.length));
    };
    loadWorkbook(file.buffer, (bytes) => readCellsInWorkers(bytes, reading.signal, slicer), slicer, showFirstRows).then(
      (read) => {
        if (reading.signal.aborted) return;
        setBook(read);
        setHistory((h) => (shownFirst && h.present.edits.length === read.sheets.length ? h : startHistory(read.sheets.length)));
      },
      (error: unknown) => {
        if (!reading.signal.aborted) setFailure(error ?? new Error('unknown'));
      },
    );
    return () => reading.abort();
  }, [file]);

  const accesses = useMemo(
    () => (book ? workbookAccesses(book.sheets, book.look, edits) : []),
    [book, edits],
  );
  const access = accesses[current];

  const enter = useCallback(
    (entries: CellEntry[]) => {
      if (!access) return;
      const next = new Map(edits[current]);
      let changed = false;
      for (const { r, c, text } of entries) {
        const input = inputFromText(text);
        const before = access.storedValueAt(r, c);
        const plain = input.formula === undefined && input.format === undefined;
        const unchanged = plain && (before === input.value || (before === '' && input.value === null)) && access.formulaAt(r, c) === undefined && access.errorAt(r, c) === undefined;
        if (unchanged && !next.has(keyOf(r, c))) continue;
        next.set(keyOf(r, c), input);
        changed = true;
      }
      if (!changed) return;
      setHistory((h) => recordChange(h, current, next));
    },
    [access, edits, current],
  );

  const step = useCallback((back: boolean) => {
    setHistory((h) => {
      const moved = back ? undo(h) : redo(h);
      if (moved !== h) setCurrent((back ? h.present : moved.present).sheet);
      return moved;
    });
  }, []);

  const accessesRef = useRef(accesses);
  accessesRef.current = accesses;

  // Saving, finding and printing wait for the whole workbook.
  const whole = book && !book.partial ? book : undefined;
  const save = useMemo(() => {
    if (!whole) return undefined;
    return async (): Promise<boolean> => {
      setSaving(true);
      const taken = generation;
      try {
        // The writers work in one step: the disabled button is painted first.
        const [{ saveWorkbook }] = await Promise.all([import('./writing/saveWorkbook'), pageSlicer().beforeLongStep()]);
        const ok = await saveWorkbook(file, whole, accessesRef.current);
        if (ok) setSavedVersion(taken);
        return ok;
      } finally {
        setSaving(false);
      }
    };
  }, [whole, file, generation]);

  const find = useMemo<FindProvider | undefined>(() => {
    if (!whole) return undefined;
    let hits: { sheet: number; cell: CellAddress }[] = [];
    return {
      search(query, report) {
        hits = [];
        return searchSheets(accessesRef.current, query, (found, done) => {
          hits = found;
          report(found.length, done);
        });
      },
      reveal(index) {
        const hit = hits[index];
        if (!hit) return;
        setCurrent(hit.sheet);
        setReveal({ ...hit });
      },
      clear() {
        hits = [];
      },
    };
  }, [whole]);

  useEffect(() => {
    if (reveal && reveal.sheet === current) {
      workspace.current?.reveal(reveal.cell);
      setReveal(undefined);
    }
  }, [reveal, current]);

  const currentRef = useRef(current);
  currentRef.current = current;
  const print = useMemo(() => {
    if (!whole) return undefined;
    return async (progress: (done: number, total: number) => void, signal: AbortSignal): Promise<HTMLElement> => {
      const { printSheet } = await import('./print/printSheetView');
      const sheet = currentRef.current;
      const access = accessesRef.current[sheet];
      if (!access) throw new Error('工作表没有可打印的内容');
      return printSheet(access, new Uint8Array(file.buffer), sheet, workspace.current?.selected(), progress, signal);
    };
  }, [whole, file]);

  const dirty = generation !== savedVersion;
  // The frame's reporter returns a value; an effect must not hand that to React as its cleanup.
  const report = useCallback((handle: ViewerHandle) => void onHandle?.(handle), [onHandle]);
  useViewerHandle(report, { dirty, save: failure ? undefined : save, find: failure ? undefined : find, print: failure ? undefined : print });

  const xls = !/\.xlsx$/i.test(file.name) && book !== undefined;
  return (
    <div style={VIEW_STYLE}>
      <div style={VIEW_TOOLBAR_STYLE}>
        {!failure && (
          <button type="button" className="btn primary" data-sheet-save="" disabled={saving || !whole} onClick={() => void save?.()}>
            <Save size={16} /> {saving ? '保存中…' : xls ? '另存为 xlsx' : '保存'}
          </button>
        )}
        {!whole && !failure && <span style={LOADING_STYLE}>解析中…</span>}
      </div>
      {book && book.sheets.length > 1 && <SheetSwitcher names={book.sheets.map((s) => s.name)} active={current} onSelect={setCurrent} />}
      {failure ? (
        <FailureNotice error={failure} />
      ) : access ? (
        <SheetWorkspace key={current} ref={workspace} access={access} active={active} onEnter={enter} onUndo={() => step(true)} onRedo={() => step(false)} />
      ) : (
        <div className="sg-failure" />
      )}
    </div>
  );
}
