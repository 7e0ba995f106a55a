import { FileWarning, Save } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type MouseEvent } from 'react';
import type { ViewerProps } from '../frame/viewerProps';
import { FAILURE_PREFIX, readWordFile, showWordContent } from './loadWordFile';
import { saveWordDocument } from './saveWordDocument';
import { WORD_READERS } from './wordReaders';
import { VIEW_TOOLBAR_STYLE } from '../frame/viewStyles';

const EDITOR_RULE = '.ql-docx-editor img{max-width:100%;height:auto;border-radius:4px;}';

/** A link in the surface is text to edit; following it would take the interface away. */
function keepLinksInPlace(event: MouseEvent): void {
  if (event.target instanceof Element && event.target.closest('a')) event.preventDefault();
}

export function WordView({ file }: ViewerProps) {
  const surfaceRef = useRef<HTMLDivElement>(null);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [notice, setNotice] = useState('');

  useEffect(() => {
    let current = true;
    setLoading(true);
    void readWordFile(file.buffer, WORD_READERS).then((content) => {
      const surface = surfaceRef.current;
      // A result that arrives after the view is gone is written nowhere.
      if (!current || !surface) return;
      setNotice(showWordContent(surface, content));
      setLoading(false);
    });
    return () => {
      current = false;
    };
  }, [file]);

  const save = useCallback(async () => {
    const surface = surfaceRef.current;
    if (!surface) return;
    setSaving(true);
    try {
      await saveWordDocument(surface, file.name);
    } catch {
      // A failed save changes nothing and says nothing; the edits stay in the surface.
    } finally {
      setSaving(false);
    }
  }, [file]);

  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
      <style>{EDITOR_RULE}</style>
      <div
        style={VIEW_TOOLBAR_STYLE}
      >
        <button className="btn primary" disabled={saving} onClick={save}>
          <Save size={16} /> {saving ? '保存中…' : '保存 / 另存为 docx'}
        </button>
        {notice && (
          <div style={{ display: 'flex', gap: 4, alignItems: 'center', fontSize: 12, color: 'var(--warning)' }}>
            <FileWarning size={14} />
            {notice}
          </div>
        )}
      </div>
      <div style={{ flex: 1, minHeight: 0, position: 'relative', overflowY: 'auto', padding: 24, background: 'var(--muted)' }}>
        <div
          ref={surfaceRef}
          className="ql-docx-editor"
          contentEditable
          suppressContentEditableWarning
          onClick={keepLinksInPlace}
          onAuxClick={keepLinksInPlace}
          style={{
            background: 'var(--card)',
            maxWidth: 820,
            margin: '0 auto',
            padding: '48px 56px',
            borderRadius: 8,
            boxShadow: 'var(--shadow)',
            minHeight: '100%',
            outline: 'none',
            lineHeight: 1.8,
          }}
        />
        {loading && (
          <div style={{ position: 'absolute', top: 32, left: 0, right: 0, textAlign: 'center', color: 'var(--muted-fg)' }}>
            正在解析文档…
          </div>
        )}
        {!loading && notice.startsWith(FAILURE_PREFIX) && (
          <div
            style={{
              position: 'absolute',
              top: 32,
              left: 0,
              right: 0,
              padding: '0 24px',
              textAlign: 'center',
              color: 'var(--warning)',
              fontSize: 13,
            }}
          >
            {notice}
          </div>
        )}
      </div>
    </div>
  );
}
