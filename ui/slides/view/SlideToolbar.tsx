import { ChevronLeft, ChevronRight, MessageSquare, NotebookText, Play, Save, TriangleAlert } from 'lucide-react';
import type { MouseEvent } from 'react';
import { VIEW_TOOLBAR_STYLE } from '../../frame/viewStyles';
import type { SlidePrintLayout } from '../print/slidePrint';

export const LEGACY_NOTICE = '.ppt 旧版格式：纯文本预览（保文字、不保排版）；如需编辑请用 WPS/PowerPoint 另存为 .pptx 后打开';
export const PACKAGE_NOTICE = '双击文字可在幻灯片上修改；F5 从头放映，Shift+F5 从当前页放映';
export const LEGACY_SAVE_TOOLTIP = '.ppt 旧格式仅支持文字预览，不支持写回保存';

export interface SlideToolbarProps {
  saving: boolean;
  legacy: boolean;
  /** The file could not be read: nothing to save, present or page through. */
  failed: boolean;
  notesOpen: boolean;
  /** The page number shown, 0 without slides. */
  page: number;
  count: number;
  onSave: () => void;
  onComment: (event: MouseEvent) => void;
  onPrevious: () => void;
  onNext: () => void;
  onPresent: () => void;
  onToggleNotes: () => void;
  /** What printing gives; offered only when the deck has notes. */
  printLayout: SlidePrintLayout;
  canPrintNotes: boolean;
  onPrintLayout: (layout: SlidePrintLayout) => void;
}

export function SlideToolbar(props: SlideToolbarProps) {
  const { saving, legacy, failed, notesOpen, page, count, onSave, onComment, onPrevious, onNext, onPresent, onToggleNotes } = props;
  const { printLayout, canPrintNotes, onPrintLayout } = props;
  return (
    <div style={VIEW_TOOLBAR_STYLE}>
      <button
        type="button"
        className="btn primary"
        disabled={saving || legacy || failed}
        title={legacy ? LEGACY_SAVE_TOOLTIP : undefined}
        onClick={onSave}
      >
        <Save size={16} /> {saving ? '保存中…' : '保存文本修改'}
      </button>
      <button type="button" className="icon-btn" title="批注" aria-label="批注" onClick={onComment}>
        <MessageSquare size={18} />
      </button>
      <button type="button" className="btn" title="从头放映 (F5)" disabled={failed || count === 0} onClick={onPresent}>
        <Play size={16} /> 放映
      </button>
      <button type="button" className="icon-btn" title="备注" aria-label="备注" aria-pressed={notesOpen} disabled={failed} onClick={onToggleNotes}>
        <NotebookText size={18} />
      </button>
      {canPrintNotes && !failed && (
        <select
          aria-label="打印版式"
          title="打印版式"
          value={printLayout}
          onChange={(e) => onPrintLayout(e.target.value === 'notes' ? 'notes' : 'slides')}
          style={{ fontSize: 12 }}
        >
          <option value="slides">打印：幻灯片</option>
          <option value="notes">打印：备注页</option>
        </select>
      )}
      {!failed && (
        <div style={{ display: 'flex', gap: 4, alignItems: 'center', fontSize: 12, color: legacy ? 'var(--warning)' : 'var(--muted-fg)' }}>
          {legacy && <TriangleAlert size={14} />}
          {legacy ? LEGACY_NOTICE : PACKAGE_NOTICE}
        </div>
      )}
      <div style={{ flex: 1 }} />
      <button type="button" className="icon-btn" aria-label="上一页" onClick={onPrevious}>
        <ChevronLeft size={18} />
      </button>
      <span style={{ fontSize: 12, color: 'var(--muted-fg)' }}>{`${page} / ${count}`}</span>
      <button type="button" className="icon-btn" aria-label="下一页" onClick={onNext}>
        <ChevronRight size={18} />
      </button>
    </div>
  );
}
