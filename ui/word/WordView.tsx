import { FileWarning, Save } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type ClipboardEvent, type KeyboardEvent, type MouseEvent } from 'react';
import { FailureNotice } from '../frame/FailureNotice';
import { saveAndTell } from '../frame/saving';
import { useViewerHandle } from '../frame/useViewerHandle';
import type { ViewerHandle, ViewerProps } from '../frame/viewerProps';
import { VIEW_TOOLBAR_STYLE } from '../frame/viewStyles';
import { loadWordDocument, type LoadedWord } from './loadWordDocument';
import { docxOutputName } from './outputName';
import { buildWordPrint } from './print/buildWordPrint';
import { readBack, wordBytes } from './saveWord';
import { buildDocument, relabelLists, trackEdits, type SurfaceParts, type SurfaceState } from './view/DocumentSurface';
import { alignTabsWhenShown } from './view/alignTabs';
import { FIND_RULES, surfaceFinder } from './view/findInSurface';
import { joinAcrossChunks } from './view/joinAcrossChunks';
import { sanitizePaste } from './view/pasteContent';
import { WORD_RULES } from './view/wordRules';
import { WORD_READERS } from './wordReaders';

export const LEGACY_SAVE_NOTICE = '旧版 .doc 文档：保存时另存为新的 .docx，保留文字、表格、字体、字号、颜色和段落格式；原文件的图片、页眉页脚和表格内的格式不会保留。';

/** A link in the surface is text to edit; following it would take the interface away. */
function keepLinksInPlace(event: MouseEvent): void {
  if (event.target instanceof Element && event.target.closest('a')) event.preventDefault();
}

const COMMANDS: Record<string, string> = { b: 'bold', i: 'italic', u: 'underline' };

function newState(): SurfaceState {
  return { registry: [], renderedParagraphs: new Set(), renderedTables: new Set(), dirty: new Set() };
}

export function WordView({ file, active, onHandle }: ViewerProps) {
  const pageRef = useRef<HTMLDivElement>(null);
  const headerRef = useRef<HTMLDivElement>(null);
  const surfaceRef = useRef<HTMLDivElement>(null);
  const notesRef = useRef<HTMLDivElement>(null);
  const footerRef = useRef<HTMLDivElement>(null);
  const stateRef = useRef<SurfaceState>(newState());
  // Settles once every block is in: printing waits for it.
  const builtRef = useRef<Promise<void>>(Promise.resolve());
  const [loaded, setLoaded] = useState<LoadedWord>();
  const [failure, setFailure] = useState<unknown>();
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [dirty, setDirty] = useState(false);

  useEffect(() => {
    let current = true;
    let observer: MutationObserver | undefined;
    let stopTabs: { disconnect(): void } | undefined;
    let urls: string[] = [];
    setLoading(true);
    setFailure(undefined);
    setLoaded(undefined);
    setDirty(false);
    const state = (stateRef.current = newState());
    delete pageRef.current?.dataset.built;
    let markBuilt = () => {};
    builtRef.current = new Promise<void>((resolve) => (markBuilt = resolve));
    void loadWordDocument(file.buffer, WORD_READERS.readLegacy)
      .then(async (reading) => {
        urls = reading.model.objectUrls;
        const parts: SurfaceParts = {
          page: pageRef.current!,
          header: headerRef.current!,
          surface: surfaceRef.current!,
          notes: notesRef.current!,
          footer: footerRef.current!,
        };
        if (!current || !parts.surface) return;
        let relabel: ReturnType<typeof setTimeout> | undefined;
        const tabs = (stopTabs = alignTabsWhenShown(parts.surface, reading.model.defaultTabTw));
        state.onChunk = tabs.observe;
        observer = trackEdits(parts.surface, state.dirty, () => {
          if (!current) return;
          setDirty(true);
          // Labels and tabs follow the edits once typing pauses, not on every key.
          clearTimeout(relabel);
          relabel = setTimeout(() => {
            if (!current) return;
            relabelLists(parts.surface, reading.model);
            const p = document.getSelection()?.anchorNode?.parentElement?.closest<HTMLElement>('p');
            if (p && parts.surface.contains(p)) tabs.again(p);
          }, 200);
        });
        await buildDocument(
          parts,
          reading,
          state,
          () => !current,
          () => setLoading(false),
          () => observer?.takeRecords(),
        );
        // Every block is in: saving, finding and printing start now; benchmarks and tests wait for the mark.
        if (!current) return;
        setLoaded({ model: reading.model, legacy: reading.legacy });
        parts.page.dataset.built = 'true';
        markBuilt();
      })
      .catch((error: unknown) => {
        if (!current) return;
        setFailure(error);
        setLoading(false);
      });
    return () => {
      current = false;
      observer?.disconnect();
      stopTabs?.disconnect();
      for (const url of urls) URL.revokeObjectURL(url);
    };
  }, [file]);

  const save = useCallback(async (): Promise<boolean> => {
    const surface = surfaceRef.current;
    if (!surface || !loaded) return false;
    setSaving(true);
    try {
      const state = stateRef.current;
      const bytes = await wordBytes(
        file.buffer,
        loaded.model,
        { surface, registry: state.registry, dirty: state.dirty, renderedParagraphs: state.renderedParagraphs, renderedTables: state.renderedTables },
        loaded.legacy,
      );
      const saved = await saveAndTell(docxOutputName(file.name), bytes, readBack);
      if (saved) setDirty(false);
      return saved;
    } catch (error) {
      console.warn('Word save failed', error);
      return false;
    } finally {
      setSaving(false);
    }
  }, [file, loaded]);

  const print = useMemo(() => {
    if (!loaded) return undefined;
    return async (progress: (done: number, total: number) => void, signal: AbortSignal) => {
      await builtRef.current;
      const surface = surfaceRef.current;
      const notes = notesRef.current;
      if (!surface || !notes) throw new Error('文档已关闭');
      // What the view shows, edits included: its blocks are copied into the sheets.
      return buildWordPrint(
        {
          model: loaded.model,
          blocks: Array.from(surface.querySelectorAll(':scope > .ql-word-chunk > *')),
          notes: Array.from(notes.querySelectorAll(':scope > .ql-word-notes > *')),
        },
        progress,
        signal,
      );
    };
  }, [loaded]);

  const find = useMemo(() => (loaded ? surfaceFinder(() => pageRef.current) : undefined), [loaded]);
  // Whatever the frame's reporter returns must not reach the effect as its clean-up.
  const report = useCallback((handle: ViewerHandle) => void onHandle?.(handle), [onHandle]);
  useViewerHandle(report, { dirty, save: loaded && !failure ? save : undefined, find, print: failure ? undefined : print });

  const onKeyDown = useCallback(
    (event: KeyboardEvent) => {
      if (!active) {
        event.preventDefault();
        return;
      }
      if (!event.ctrlKey && !event.metaKey && !event.altKey && !event.shiftKey && joinAcrossChunks(event.key, document.getSelection())) {
        event.preventDefault();
        return;
      }
      if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
      const key = event.key.toLowerCase();
      const command = COMMANDS[key];
      if (command && !event.shiftKey) {
        event.preventDefault();
        document.execCommand(command);
      } else if (key === 'y' || (key === 'z' && event.shiftKey)) {
        event.preventDefault();
        document.execCommand('redo');
      } else if (key === 'z') {
        event.preventDefault();
        document.execCommand('undo');
      }
    },
    [active],
  );

  const onPaste = useCallback((event: ClipboardEvent) => {
    event.preventDefault();
    const html = event.clipboardData.getData('text/html');
    const text = event.clipboardData.getData('text/plain');
    if (html) document.execCommand('insertHTML', false, sanitizePaste(html));
    else if (text) document.execCommand('insertText', false, text);
  }, []);

  useEffect(() => {
    // Enter makes paragraphs, the elements the writer knows, rather than divs.
    if (loaded) document.execCommand?.('defaultParagraphSeparator', false, 'p');
  }, [loaded]);

  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
      <style>{WORD_RULES + FIND_RULES}</style>
      <div style={VIEW_TOOLBAR_STYLE}>
        <button className="btn primary" disabled={saving || !loaded || !!failure} onClick={() => void save()}>
          <Save size={16} /> {saving ? '保存中…' : '保存 / 另存为 docx'}
        </button>
        {loaded?.legacy && (
          <div style={{ display: 'flex', gap: 4, alignItems: 'center', fontSize: 12, color: 'var(--warning)' }}>
            <FileWarning size={14} />
            {LEGACY_SAVE_NOTICE}
          </div>
        )}
      </div>
      <div className="ql-word-area" style={{ flex: 1, minHeight: 0, position: 'relative', overflow: 'auto', padding: 24, background: 'var(--muted)' }}>
        {failure !== undefined && <FailureNotice error={failure} />}
        <div ref={pageRef} className="ql-word-page" style={failure !== undefined ? { display: 'none' } : undefined}>
          <div ref={headerRef} className="ql-word-header" />
          <div
            ref={surfaceRef}
            className="ql-docx-editor"
            onClick={keepLinksInPlace}
            onAuxClick={keepLinksInPlace}
            onKeyDown={onKeyDown}
            onPaste={onPaste}
          />
          <div ref={notesRef} className="ql-word-notes-area" />
          <div ref={footerRef} className="ql-word-footer" />
        </div>
        {loading && (
          <div style={{ position: 'absolute', top: 32, left: 0, right: 0, textAlign: 'center', color: 'var(--muted-fg)' }}>正在解析文档…</div>
        )}
      </div>
    </div>
  );
}
