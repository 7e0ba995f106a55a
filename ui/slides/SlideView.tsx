import { useCallback, useEffect, useRef, useState, type CSSProperties, type MouseEvent } from 'react';
import type JSZip from 'jszip';
import { saveDownload } from '../frame/fileIntake';
import type { ViewerProps } from '../frame/viewerProps';
import { CommentPrompt } from '../pdf/CommentPrompt';
import type { Slide } from './model';
import { readSlideFile } from './readSlideFile';
import { SlideScene } from './SlideScene';
import { SLIDE_READERS } from './slideReaders';
import { SlideToolbar } from './SlideToolbar';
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
} from './slideViewState';
import { TextPanel } from './TextPanel';
import { packWithSlideTexts } from './writeSlideTexts';

const VIEW_STYLE: CSSProperties = { height: '100%', display: 'flex', flexDirection: 'column' };
const BODY_STYLE: CSSProperties = { flex: 1, minHeight: 0, display: 'flex' };
const AREA_STYLE: CSSProperties = {
  flex: 1,
  minWidth: 0,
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

/**
 * A presentation, one slide at a time. Rewritten texts reach only the saved package: the scene
 * keeps showing the text as read, since the layout of a slide is never changed.
 */
export function SlideView({ file }: ViewerProps) {
  const [slides, setSlides] = useState<Slide[]>([]);
  const [index, setIndex] = useState(0);
  const [comments, setComments] = useState<SlideComment[]>([]);
  const [saving, setSaving] = useState(false);
  const [loading, setLoading] = useState(true);
  const [legacy, setLegacy] = useState(false);
  const [pendingComment, setPendingComment] = useState<CommentAnchor | null>(null);
  // Not drawn: changing them redraws nothing.
  const archive = useRef<JSZip | null>(null);
  const slidePaths = useRef<string[]>([]);

  useEffect(() => {
    let current = true;
    setLoading(true);
    setLegacy(false);
    setIndex(0);
    void readSlideFile(file.buffer, SLIDE_READERS, (zip) => {
      if (current) archive.current = zip;
    }).then((content) => {
      // A read that ends after the view is gone is dropped.
      if (!current) return;
      slidePaths.current = content.slidePaths;
      setSlides(content.slides);
      setLegacy(content.legacy);
      setLoading(false);
    });
    return () => {
      current = false;
    };
  }, [file]);

  const save = async () => {
    const zip = archive.current;
    if (!zip) return;
    setSaving(true);
    try {
      await saveDownload(file.name, await packWithSlideTexts(zip, slides, slidePaths.current));
    } catch {
      // A failed save offers nothing and says nothing; the rewritten texts stay in the panel.
    } finally {
      setSaving(false);
    }
  };

  const editRun = useCallback((run: number, text: string) => setSlides((all) => withRunText(all, index, run, text)), [index]);

  const startCommentAtClick = (event: MouseEvent<HTMLDivElement>) =>
    setPendingComment(anchorAtClick(event.clientX, event.clientY, event.currentTarget.getBoundingClientRect()));

  const slide = slides[index] as Slide | undefined;
  const page = pageNumber(index, slides.length);
  return (
    <div style={VIEW_STYLE}>
      <SlideToolbar
        saving={saving}
        legacy={legacy}
        page={page}
        count={slides.length}
        onSave={save}
        onComment={(event) => setPendingComment(anchorAtButton(event.clientX, event.clientY))}
        onPrevious={() => setIndex(previousIndex)}
        onNext={() => setIndex((i) => nextIndex(i, slides.length))}
      />
      <div style={BODY_STYLE}>
        <div style={AREA_STYLE}>
          <div
            data-testid="slide"
            onClick={startCommentAtClick}
            style={{
              width: '100%',
              maxWidth: 960,
              position: 'relative',
              cursor: 'crosshair',
              boxShadow: 'var(--shadow)',
              background: slide?.bgColor,
            }}
          >
            {loading && <div style={{ padding: 24, color: 'var(--muted-fg)' }}>正在解析演示文稿…</div>}
            {slide && <SlideScene slide={slide} />}
            {commentsOn(comments, index).map((c, k) => (
              <div key={k} style={{ ...BUBBLE_STYLE, left: `${c.x * 100}%`, top: `${c.y * 100}%` }}>
                {c.text}
              </div>
            ))}
          </div>
        </div>
        <TextPanel page={page} runs={slide ? slide.runs : null} legacy={legacy} slideKey={index} onEdit={editRun} />
      </div>
      {pendingComment && (
        <CommentPrompt
          x={pendingComment.x}
          y={pendingComment.y}
          placeholder="批注内容（会话内显示）"
          onOk={(text) => {
            setComments((all) => [...all, { page: index, x: pendingComment.nx, y: pendingComment.ny, text }]);
            setPendingComment(null);
          }}
          onCancel={() => setPendingComment(null)}
        />
      )}
    </div>
  );
}
