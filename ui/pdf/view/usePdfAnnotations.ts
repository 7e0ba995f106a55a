import { useCallback, useEffect, useState } from 'react';
import { showNotice } from '../../frame/notices';
import type { AnnotationInfo } from '../engine/types';
import type { EngineDocument } from '../pdfEngine';

/**
 * The document's annotations as the view lists and draws them: the file's own (read page by page
 * once the first pages are drawn) and those made, edited or removed here; which one is selected;
 * whether anything awaits saving; and a version per page that goes up when its look changed.
 */
export function usePdfAnnotations(doc: EngineDocument | undefined) {
  const [annotations, setAnnotations] = useState<AnnotationInfo[]>([]);
  const [versions, setVersions] = useState<Record<number, number>>({});
  const [selectedAnnotation, setSelectedAnnotation] = useState<string | undefined>();
  const [dirty, setDirty] = useState(false);
  useEffect(() => {
    if (!doc) return;
    let live = true;
    // The file's own annotations are listed page by page, after the first pages have been drawn.
    void (async () => {
      await new Promise((r) => setTimeout(r, 300));
      const found: AnnotationInfo[] = [];
      for (let i = 0; i < doc.pageCount && live; i++) {
        try {
          found.push(...(await doc.annotations(i)));
        } catch {
          // a page the engine cannot read lists nothing
        }
        if (found.length && (i % 20 === 19 || i === doc.pageCount - 1)) {
          const batch = found.splice(0);
          if (live) setAnnotations((a) => [...a.filter((x) => !batch.some((b) => b.id === x.id)), ...batch].sort((p, q) => p.page - q.page));
        }
      }
    })();
    return () => {
      live = false;
    };
  }, [doc]);
  const redraw = (page: number) => setVersions((v) => ({ ...v, [page]: (v[page] ?? 0) + 1 }));

  const create = useCallback(
    async (draft: Parameters<EngineDocument['create']>[0]) => {
      if (!doc) return;
      try {
        const made = await doc.create(draft);
        setAnnotations((a) => [...a, made].sort((p, q) => p.page - q.page));
        setSelectedAnnotation(made.id);
        setDirty(true);
        redraw(draft.page);
      } catch (error) {
        showNotice(`无法添加批注：${error instanceof Error ? error.message : String(error)}`, { tone: 'error' });
      }
    },
    [doc],
  );
  const removeAnnotation = useCallback(
    async (a: AnnotationInfo) => {
      if (!doc) return;
      try {
        await doc.remove(a.id, a.page);
        setAnnotations((list) => list.filter((x) => x.id !== a.id));
        setSelectedAnnotation((s) => (s === a.id ? undefined : s));
        setDirty(true);
        redraw(a.page);
      } catch (error) {
        showNotice(`无法删除批注：${error instanceof Error ? error.message : String(error)}`, { tone: 'error' });
      }
    },
    [doc],
  );
  const editAnnotation = useCallback(
    async (a: AnnotationInfo, contents: string) => {
      if (!doc) return;
      try {
        await doc.setContents(a.id, a.page, contents);
        setAnnotations((list) => list.map((x) => (x.id === a.id ? { ...x, contents } : x)));
        setDirty(true);
        redraw(a.page);
      } catch (error) {
        showNotice(`无法修改批注：${error instanceof Error ? error.message : String(error)}`, { tone: 'error' });
      }
    },
    [doc],
  );
  return { annotations, versions, selectedAnnotation, setSelectedAnnotation, dirty, setDirty, create, removeAnnotation, editAnnotation };
}
