import { Save } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { saveAndTell } from '../frame/saving';
import { useViewerHandle } from '../frame/useViewerHandle';
import type { ViewerProps } from '../frame/viewerProps';
import type { SheetData } from './cellValue';
import { valueFromText } from './cellValue';
import { loadSheets } from './loadSheets';
import { readCellsInWorkers } from './readInWorker';
import { SheetGrid } from './SheetGrid';
import { withCellValue } from './sheetEdits';
import { SheetSwitcher } from './SheetSwitcher';
import { pageSlicer } from './workSlicer';
import { VIEW_TOOLBAR_STYLE } from '../frame/viewStyles';

const VIEW_STYLE = { height: '100%', display: 'flex', flexDirection: 'column' } as const;

const LOADING_STYLE = { fontSize: 12, color: 'var(--muted-fg)' } as const;

/** A workbook as one editable grid per sheet, saved whole as an XLSX package under the opened name. */
export function SheetView({ file, onHandle }: ViewerProps) {
  const [sheets, setSheets] = useState<SheetData[]>([]);
  const [active, setActive] = useState(0);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [dirty, setDirty] = useState(false);

  useEffect(() => {
    const reading = new AbortController();
    const slicer = pageSlicer();
    loadSheets(file.buffer, (bytes) => readCellsInWorkers(bytes, reading.signal, slicer), slicer).then((read) => {
      if (reading.signal.aborted) return;
      setSheets(read);
      setLoading(false);
    });
    return () => reading.abort();
  }, [file]);

  const editCell = useCallback(
    (row: number, column: number, text: string) => {
      setSheets((prev) => withCellValue(prev, active, row, column, valueFromText(text)));
      setDirty(true);
    },
    [active],
  );

  const save = useCallback(async () => {
    setSaving(true);
    try {
      // The codec writes in one step: the disabled button is painted first.
      const [{ writeWorkbook }] = await Promise.all([import('./writeWorkbook'), pageSlicer().beforeLongStep()]);
      const saved = await saveAndTell(file.name, writeWorkbook(sheets));
      if (saved) setDirty(false);
      return saved;
    } catch {
      // A refused workbook ends the save without a download; the edits stay as they are.
      return false;
    } finally {
      setSaving(false);
    }
  }, [file, sheets]);
  useViewerHandle(onHandle, { dirty, save: loading ? undefined : save });

  const sheet = sheets[active];
  return (
    <div style={VIEW_STYLE}>
      <div style={VIEW_TOOLBAR_STYLE}>
        <button type="button" className="btn primary" disabled={saving} onClick={save}>
          <Save size={16} /> {saving ? '保存中…' : '保存 / 另存为 xlsx'}
        </button>
        {loading && <span style={LOADING_STYLE}>解析中…</span>}
      </div>
      {sheets.length > 1 && <SheetSwitcher names={sheets.map((s) => s.name)} active={active} onSelect={setActive} />}
      {sheet ? <SheetGrid key={active} rows={sheet.rows} onEdit={editCell} /> : <div style={{ flex: 1, background: 'var(--muted)' }} />}
    </div>
  );
}
