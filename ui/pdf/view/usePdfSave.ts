import { useCallback, useState } from 'react';
import { showNotice } from '../../frame/notices';
import { saveAndTell } from '../../frame/saving';
import type { AnnotationInfo } from '../engine/types';
import { annotatedFileName } from '../outputName';
import type { EngineDocument } from '../pdfEngine';

/**
 * Saving the annotated copy: the engine writes the original bytes and an update after them, the
 * frame offers the file once the engine has read it back. Resolves true when the file was offered.
 */
export function usePdfSave(doc: EngineDocument | undefined, fileName: string, annotations: readonly AnnotationInfo[], saved: () => void) {
  const [saving, setSaving] = useState(false);
  const save = useCallback(async (): Promise<boolean> => {
    if (!doc) return false;
    setSaving(true);
    try {
      let bytes: Uint8Array;
      try {
        bytes = await doc.save();
      } catch (error) {
        // Nothing is written: say why in plain words, the engine's message after it.
        const why = doc.encrypted ? '此文件的加密方式无法写入批注' : '无法写入批注';
        showNotice(`保存失败：${why}，未保存任何文件。（${error instanceof Error ? error.message : String(error)}）`, { tone: 'error' });
        return false;
      }
      const ok = await saveAndTell(annotatedFileName(fileName), bytes, async (b) => {
        // Every page is counted; the annotated pages are read through (all of them would take seconds on a long file).
        const pagesWithAnnotations = [...new Set(annotations.map((a) => a.page))];
        const read = await doc.check(b, pagesWithAnnotations);
        if (read.pages !== doc.pageCount) throw new Error('the saved file has another page count');
      });
      if (ok) saved();
      return ok;
    } catch (error) {
      showNotice(`保存失败：${error instanceof Error ? error.message : String(error)}`, { tone: 'error' });
      return false;
    } finally {
      setSaving(false);
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [doc, fileName, annotations]);
  return { saving, save };
}
