import { useEffect, useRef, useState } from 'react';
import { saveDownload } from '../frame/fileIntake';
import type { ViewerProps } from '../frame/viewerProps';
import { toggledTool, type ToolMode } from './annotations';
import { CommentPrompt } from './CommentPrompt';
import { annotatedFileName } from './outputName';
import { PdfSession, type PendingComment } from './pdfSession';
import { PdfToolbar } from './PdfToolbar';

const COMMENT_PLACEHOLDER = '批注内容（Enter 确定）';

const LINE_STYLE = { position: 'absolute', top: 24, left: 0, right: 0, textAlign: 'center' } as const;

/** A PDF as a scrolling column of page rasters, with highlight, comment and freehand tools. */
export function PdfView({ file }: ViewerProps) {
  const area = useRef<HTMLDivElement>(null);
  const column = useRef<HTMLDivElement>(null);
  const session = useRef<PdfSession | null>(null);
  const [pageCount, setPageCount] = useState(0);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState('');
  const [tool, setTool] = useState<ToolMode>('none');
  const [annotationCount, setAnnotationCount] = useState(0);
  const [pending, setPending] = useState<PendingComment | null>(null);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (!area.current || !column.current) return;
    setLoading(true);
    setFailure('');
    const s = new PdfSession(file.buffer, area.current, column.current, {
      pageCount: setPageCount,
      failed: setFailure,
      loaded: () => setLoading(false),
      annotationCount: setAnnotationCount,
      toolChanged: setTool,
      commentRequested: setPending,
    });
    session.current = s;
    void s.load();
    return () => {
      s.close();
      session.current = null;
    };
  }, [file]);

  const onSave = async () => {
    const s = session.current;
    if (!s) return;
    setSaving(true);
    try {
      const bytes = await s.save();
      if (session.current === s) await saveDownload(annotatedFileName(file.name), bytes.slice());
    } catch {
      // A refused or failed save changes nothing; the annotations stay in the view.
    } finally {
      if (session.current === s) setSaving(false);
    }
  };

  return (
    <div style={{ height: '100%', display: 'flex', flexDirection: 'column' }}>
      <PdfToolbar
        tool={tool}
        saving={saving}
        pageCount={pageCount}
        annotationCount={annotationCount}
        onTool={(t) => session.current?.setTool(toggledTool(tool, t))}
        onSave={() => void onSave()}
      />
      <div ref={area} style={{ flex: 1, minHeight: 0, overflowY: 'auto', background: 'var(--muted)', position: 'relative' }}>
        <div ref={column} style={{ padding: 16 }} />
        {loading && <div style={{ ...LINE_STYLE, color: 'var(--muted-fg)' }}>正在解析 PDF…</div>}
        {!loading && failure !== '' && (
          <div style={{ ...LINE_STYLE, padding: '0 24px', color: 'var(--warning)', fontSize: 13 }}>{failure}</div>
        )}
      </div>
      {pending && (
        <CommentPrompt
          x={pending.x}
          y={pending.y}
          placeholder={COMMENT_PLACEHOLDER}
          onOk={(text) => {
            session.current?.addComment(pending, text);
            setPending(null);
          }}
          onCancel={() => setPending(null)}
        />
      )}
    </div>
  );
}
