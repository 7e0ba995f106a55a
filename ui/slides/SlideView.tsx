import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState, type CSSProperties, type MouseEvent } from 'react';
import JSZip from 'jszip';
import { OoxmlPackage } from '../ooxml';
import { FailureNotice } from '../frame/FailureNotice';
import type { FindProvider } from '../frame/find';
import { failureText } from '../frame/failureText';
import { showNotice } from '../frame/notices';
import { saveAndTell } from '../frame/saving';
import { useViewerHandle } from '../frame/useViewerHandle';
import type { ViewerProps } from '../frame/viewerProps';
import type { Slide } from './model';
import { buildSlidePrint, hasNotes, type SlidePrintLayout } from './print/slidePrint';
import { EMU_PER_POINT } from './layout/sceneGeometry';
import type { TextMark } from './layout/markRects';
import { readPresentation } from './reading/readPresentation';
import { NOT_A_PRESENTATION, readSlideFile } from './reading/readSlideFile';
import { SLIDE_READERS } from './reading/slideReaders';
import { CommentPrompt } from '../frame/CommentPrompt';
import { NotesPane } from './view/NotesPane';
import { SlideScene } from './view/SlideScene';
import { SlideShow } from './view/SlideShow';
import { SlideToolbar } from './view/SlideToolbar';
import { findInSlides, isEditableShape, isWritableRun, SMARTART_READ_ONLY, withEditedShape, type FindHit } from './view/slideEdits';
import {
  anchorAtButton,
  anchorAtClick,
  commentsOn,
  nextIndex,
  pageNumber,
  previousIndex,
  withRunText,
  type CommentAnchor,
  type SlideComment,
} from './view/slideViewState';
import { TextEditor } from './view/TextEditor';
import { TextPanel } from './view/TextPanel';
import { Thumbnails } from './view/Thumbnails';
import { useNearbySlides } from './view/useNearbySlides';
import { PictureSource, screenPictureUrl } from './view/pictureUrls';
import { saveSlideTexts } from './writing/saveSlideTexts';
import { addSlideComments } from './writing/saveComments';
import { readSlideComments } from './reading/slideComments';

const NO_NOTES: string[] = [];
/** Comments on a .ppt cannot be written into it: said when the first is added, and on every save asked for. */
export const LEGACY_COMMENTS_NOTICE = '批注已添加，但 .ppt 旧版格式不能写入批注：批注只在本次打开期间显示，关闭前会提醒。如需保留，请先用 WPS/PowerPoint 另存为 .pptx 再添加批注。';
export const LEGACY_COMMENTS_SAVE = '.ppt 旧版格式不能保存批注：关闭此文件后本次添加的批注将会丢失。';
const VIEW_STYLE: CSSProperties = { height: '100%', display: 'flex', flexDirection: 'column' };
const BODY_STYLE: CSSProperties = { flex: 1, minHeight: 0, display: 'flex' };
const CENTRE_STYLE: CSSProperties = { flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column' };
const AREA_STYLE: CSSProperties = {
  flex: 1,
  minHeight: 0,
  overflowY: 'auto',
  padding: 24,
  background: 'var(--muted)',
  display: 'flex',
  justifyContent: 'center',
  alignItems: 'flex-start',
  position: 'relative',
};
const BUBBLE_STYLE: CSSProperties = {
  position: 'absolute',
  transform: 'translate(-50%, -50%)',
  background: '#2E5BF0',
  color: '#fff',
  borderRadius: 12,
  padding: '2px 8px',
  fontSize: 11,
  maxWidth: 180,
  pointerEvents: 'none',
};

/** Keys typed into a field, the in-place editor or a dialog are not the view's. */
function typingTarget(target: EventTarget | null): boolean {
  const element = target as HTMLElement | null;
  if (!element || !element.tagName) return false;
  return element.tagName === 'INPUT' || element.tagName === 'TEXTAREA' || element.tagName === 'SELECT' || element.isContentEditable;
}

/** The save's read-back: the written package must open and read as a presentation. */
async function readBack(bytes: Uint8Array): Promise<void> {
  const zip = await JSZip.loadAsync(bytes);
  if (!zip.file('ppt/presentation.xml')) throw new Error(NOT_A_PRESENTATION);
  await readPresentation(zip);
}

function shapeIndexAt(target: EventTarget | null): number | null {
  const holder = (target as Element | null)?.closest?.('[data-shape]');
  return holder ? Number(holder.getAttribute('data-shape')) : null;
}

/**
 * A presentation: thumbnails, the slide, its speaker notes and an outline of its texts. Texts are
 * edited on the slide (double-click) or in the outline, and saved into the package in place;
 * F5 presents full screen.
 */
export function SlideView({ file, active = true, onHandle }: ViewerProps) {
  const [slides, setSlides] = useState<Slide[]>([]);
  const [index, setIndex] = useState(0);
  const [comments, setComments] = useState<SlideComment[]>([]);
  const [saving, setSaving] = useState(false);
  const [loading, setLoading] = useState(true);
  // The first slide shows before the rest are read; printing and find wait for the whole deck.
  const [complete, setComplete] = useState(false);
  const [legacy, setLegacy] = useState(false);
  const [error, setError] = useState<unknown>(null);
  const [dirty, setDirty] = useState(false);
  const [pendingComment, setPendingComment] = useState<CommentAnchor | null>(null);
  const [selected, setSelected] = useState<number | undefined>(undefined);
  const [editing, setEditing] = useState<number | null>(null);
  const [showFrom, setShowFrom] = useState<number | null>(null);
  const [notesOpen, setNotesOpen] = useState(false);
  const [notesHeight, setNotesHeight] = useState(120);
  const [mark, setMark] = useState<(TextMark & { slide: number }) | null>(null);
  const [slideWidth, setSlideWidth] = useState(960);
  const [printLayout, setPrintLayout] = useState<SlidePrintLayout>('slides');
  // Not drawn: changing them redraws nothing.
  const archive = useRef<JSZip | null>(null);
  const slidePaths = useRef<string[]>([]);
  /** Each slide's texts as the file being saved over holds them. */
  const savedRuns = useRef<string[][]>([]);
  /** The bytes of the last save, which the next one starts from; null until the first. */
  const baseBytes = useRef<Uint8Array | null>(null);
  const slidesRef = useRef(slides);
  slidesRef.current = slides;
  const commentsRef = useRef(comments);
  commentsRef.current = comments;
  const slideBox = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let current = true;
    let provisional: Slide | null = null;
    setLoading(true);
    setComplete(false);
    setLegacy(false);
    setError(null);
    setIndex(0);
    setComments([]);
    archive.current = null;
    baseBytes.current = null;
    savedRuns.current = [];
    void readSlideFile(
      file.buffer,
      SLIDE_READERS,
      (zip) => {
        if (current) archive.current = zip;
      },
      // The first slide is shown while the others are read.
      (first) => {
        if (!current) return;
        provisional = first;
        setSlides([first]);
        setLoading(false);
      },
    ).then(async (content) => {
      // A read that ends after the view is gone is dropped.
      if (!current) return;
      const zip = archive.current;
      const stored = zip && !content.legacy ? await readSlideComments(zip, content.slidePaths, content.slides) : [];
      if (!current) return;
      setComments(stored.map((c) => ({ ...c, saved: true })));
      slidePaths.current = content.slidePaths;
      savedRuns.current = content.slides.map((s) => s.runs.slice());
      // A first slide edited while the others were read keeps its edits.
      setSlides((shown) => (provisional && shown[0] && shown[0] !== provisional ? [shown[0], ...content.slides.slice(1)] : content.slides));
      setLegacy(content.legacy);
      if (content.recovered) showNotice('文件已损坏，已按恢复模式读出其中的幻灯片文字，版式可能与原文件不同。', { tone: 'error' });
      setError(content.error);
      setNotesOpen(content.slides.some((s) => (s.notes?.length ?? 0) > 0));
      setLoading(false);
      setComplete(true);
    });
    return () => {
      current = false;
    };
  }, [file]);

  useEffect(() => {
    const element = slideBox.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setSlideWidth(element.clientWidth || 960));
    observer.observe(element);
    return () => observer.disconnect();
  }, [loading]);

  const go = useCallback((to: number) => {
    setIndex(to);
    setSelected(undefined);
    setEditing(null);
  }, []);

  const save = useCallback(async (): Promise<boolean> => {
    if (!archive.current) return false;
    setSaving(true);
    try {
      const pkg = await OoxmlPackage.open(baseBytes.current ?? new Uint8Array(file.buffer.slice(0)));
      const added = commentsRef.current.filter((c) => !c.saved);
      await addSlideComments(pkg, (await pkg.mainDocumentPath()) ?? 'ppt/presentation.xml', slidePaths.current, slidesRef.current, added);
      const bytes = await saveSlideTexts(pkg, slidesRef.current, slidePaths.current, savedRuns.current);
      const saved = await saveAndTell(file.name, bytes, readBack);
      if (saved) {
        // The saved file is what the next save starts from, read again so that every text knows its element.
        baseBytes.current = bytes;
        const zip = await JSZip.loadAsync(bytes);
        const again = await readPresentation(zip);
        archive.current = zip;
        slidePaths.current = again.slidePaths;
        savedRuns.current = again.slides.map((s) => s.runs.slice());
        setSlides(again.slides);
        setComments((all) => all.map((c) => (added.includes(c) ? { ...c, saved: true } : c)));
        setEditing(null);
        setDirty(false);
      }
      return saved;
    } catch (error) {
      showNotice(`保存失败：${failureText(error).text}`, { tone: 'error' });
      return false;
    } finally {
      setSaving(false);
    }
  }, [file]);

  const hits = useRef<FindHit[]>([]);
  const find = useMemo<FindProvider>(
    () => ({
      search(query, report) {
        hits.current = findInSlides(slidesRef.current, query);
        report(hits.current.length, true);
        return () => undefined;
      },
      reveal(k) {
        const hit = hits.current[k];
        if (!hit) return;
        go(hit.slide);
        setMark({ slide: hit.slide, run: hit.run, start: hit.start, length: hit.length });
      },
      clear() {
        hits.current = [];
        setMark(null);
      },
    }),
    [go],
  );

  const failed = error !== null;
  const canSave = !failed && !legacy && (archive.current !== null || loading);
  const canPrintNotes = useMemo(() => hasNotes(slides), [slides]);
  const print = useCallback(
    (progress: (done: number, total: number) => void, signal: AbortSignal) =>
      buildSlidePrint(slides, progress, signal, document, canPrintNotes ? printLayout : 'slides'),
    [slides, canPrintNotes, printLayout],
  );
  const readable = !failed && !loading && slides.length > 0;
  useViewerHandle(onHandle, { dirty, save: canSave ? save : undefined, find: failed || !complete ? undefined : find, print: readable && complete ? print : undefined });

  // The outline, the notes and the strip follow the shown slide a moment later, in renders of
  // their own, so that a step draws the slide first.
  const panelIndex = useDeferredValue(index);
  const panelIndexRef = useRef(panelIndex);
  panelIndexRef.current = panelIndex;
  const editRun = useCallback((run: number, text: string) => {
    setSlides((all) => withRunText(all, panelIndexRef.current, run, text));
    setDirty(true);
  }, []);
  const nearby = useNearbySlides(slides, index, active && !loading && showFrom === null);

  // Paging and presenting keys, only while this tab is shown and nothing else takes them.
  useEffect(() => {
    if (!active || showFrom !== null) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || typingTarget(event.target) || event.ctrlKey || event.metaKey || event.altKey) return;
      const count = slidesRef.current.length;
      let handled = true;
      switch (event.key) {
        case 'ArrowRight':
        case 'ArrowDown':
        case 'PageDown':
        case ' ':
          go(nextIndex(index, count));
          break;
        case 'ArrowLeft':
        case 'ArrowUp':
        case 'PageUp':
          go(previousIndex(index));
          break;
        case 'Home':
          go(0);
          break;
        case 'End':
          go(Math.max(0, count - 1));
          break;
        case 'F5':
          if (count > 0) setShowFrom(event.shiftKey ? index : 0);
          break;
        case 'Escape':
          setSelected(undefined);
          break;
        default:
          handled = false;
      }
      if (handled) event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [active, showFrom, index, go]);

  // A .ppt has no save: Ctrl+S says what happens to the comments added in this session.
  const legacyComments = legacy && comments.some((c) => !c.saved);
  useEffect(() => {
    if (!active || !legacyComments) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 's') showNotice(LEGACY_COMMENTS_SAVE, { tone: 'error' });
    };
    // Beside the frame's own capture listener, which keeps Ctrl+S from going further.
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [active, legacyComments]);

  const slide = slides[index] as Slide | undefined;
  const page = pageNumber(index, slides.length);
  const pxPerPt = slide ? slideWidth / (slide.W / EMU_PER_POINT) : 1;

  const onSlideClick = (event: MouseEvent<HTMLDivElement>) => {
    if (editing !== null) return;
    const hit = shapeIndexAt(event.target);
    setSelected(hit ?? undefined);
  };
  const onSlideDoubleClick = (event: MouseEvent<HTMLDivElement>) => {
    const hit = shapeIndexAt(event.target);
    if (slide && hit !== null && isEditableShape(slide, hit)) {
      setSelected(hit);
      setEditing(hit);
    } else if (slide && hit !== null && slide.shapes[hit]?.diagram) {
      setSelected(hit);
      showNotice(SMARTART_READ_ONLY);
    }
  };
  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    setPendingComment(anchorAtClick(event.clientX, event.clientY, event.currentTarget.getBoundingClientRect()));
  };

  const panelSlide = slides[panelIndex] as Slide | undefined;
  const panelReadOnly = useMemo(() => panelSlide?.runs.map((_, k) => !isWritableRun(panelSlide, k)), [panelSlide?.runSources, panelSlide?.diagramRuns]);
  const currentNotes = panelSlide?.notes ?? NO_NOTES;
  return (
    <PictureSource value={screenPictureUrl}>
      <div style={VIEW_STYLE}>
        <SlideToolbar
          saving={saving}
          legacy={legacy}
          failed={failed}
          page={page}
          count={slides.length}
          notesOpen={notesOpen}
          onSave={() => void save()}
          onComment={(event) => setPendingComment(anchorAtButton(event.clientX, event.clientY))}
          onPrevious={() => go(previousIndex(index))}
          onNext={() => go(nextIndex(index, slides.length))}
          onPresent={() => slides.length > 0 && setShowFrom(0)}
          onToggleNotes={() => setNotesOpen((open) => !open)}
          printLayout={printLayout}
          canPrintNotes={canPrintNotes}
          onPrintLayout={setPrintLayout}
        />
        {failed ? (
          <FailureNotice error={error} />
        ) : (
          <div style={BODY_STYLE}>
            {slides.length > 0 && <Thumbnails slides={slides} current={panelIndex} onPick={go} />}
            <div style={CENTRE_STYLE}>
              <div style={AREA_STYLE}>
                <div ref={slideBox} style={{ width: '100%', maxWidth: 960, position: 'relative', boxShadow: 'var(--shadow)', background: slide?.bgColor }}>
                  {!slide && (
                    <div data-testid="slide" data-index={index}>
                      {loading && <div style={{ padding: 24, color: 'var(--muted-fg)' }}>正在解析演示文稿…</div>}
                    </div>
                  )}
                  {slide &&
                    nearby.map((i) =>
                      i !== index ? (
                        <div key={i} hidden>
                          <SlideScene slide={slides[i]} idPrefix={`main${i}`} />
                        </div>
                      ) : (
                        <div
                          key={i}
                          data-testid="slide"
                          data-index={index}
                          style={{ position: 'relative' }}
                          onClick={onSlideClick}
                          onDoubleClick={onSlideDoubleClick}
                          onContextMenu={onContextMenu}
                        >
                          <SlideScene
                            slide={slide}
                            selected={editing === null ? selected : undefined}
                            editing={editing ?? undefined}
                            mark={mark && mark.slide === index ? mark : undefined}
                            idPrefix={`main${i}`}
                          />
                          {editing !== null && slide.shapes[editing] && (
                            <TextEditor
                              key={`${index}-${editing}`}
                              slide={slide}
                              shape={slide.shapes[editing]}
                              pxPerPt={pxPerPt}
                              keepParagraphs={slide.shapes[editing].diagram === true}
                              onInput={(edited) => {
                                setSlides((all) => withEditedShape(all, index, editing, edited));
                                setDirty(true);
                              }}
                              onDone={() => setEditing(null)}
                            />
                          )}
                          {commentsOn(comments, index).map((c, k) => (
                            <div key={k} style={{ ...BUBBLE_STYLE, left: `${c.x * 100}%`, top: `${c.y * 100}%` }}>
                              {c.text}
                            </div>
                          ))}
                        </div>
                      ),
                    )}
                </div>
              </div>
              {notesOpen && slides.length > 0 && <NotesPane notes={currentNotes} height={notesHeight} onResize={setNotesHeight} />}
            </div>
            <TextPanel page={pageNumber(panelIndex, slides.length)} runs={panelSlide ? panelSlide.runs : null} readOnly={panelReadOnly} legacy={legacy} slideKey={panelIndex} onEdit={editRun} />
          </div>
        )}
        {pendingComment && (
          <CommentPrompt
            x={pendingComment.x}
            y={pendingComment.y}
            placeholder={legacy ? '批注内容（会话内显示）' : '批注内容（保存时写入文件）'}
            onOk={(text) => {
              // On a .ppt the tab counts as edited too, so that closing it asks before its comments go.
              if (legacy && !commentsRef.current.some((c) => !c.saved)) showNotice(LEGACY_COMMENTS_NOTICE);
              setComments((all) => [...all, { page: index, x: pendingComment.nx, y: pendingComment.ny, text, saved: false }]);
              setDirty(true);
              setPendingComment(null);
            }}
            onCancel={() => setPendingComment(null)}
          />
        )}
        {showFrom !== null && (
          <SlideShow
            slides={slides}
            from={showFrom}
            onEnd={(last) => {
              setShowFrom(null);
              go(last);
            }}
          />
        )}
      </div>
    </PictureSource>
  );
}
