import { ChevronLeft, ChevronRight, MessageSquare, Save, TriangleAlert } from 'lucide-react';
import type { MouseEvent } from 'react';
import { VIEW_TOOLBAR_STYLE } from '../frame/viewStyles';

export const LEGACY_NOTICE = '.ppt 旧版格式：纯文本预览（保文字、不保排版）；如需编辑请用 WPS/PowerPoint 另存为 .pptx 后打开';
export const PACKAGE_NOTICE = '查看+改字保排版（纯前端，不改布局）';
export const LEGACY_SAVE_TOOLTIP = '.ppt 旧格式仅支持文字预览，不支持写回保存';

export interface SlideToolbarProps {
  saving: boolean;
  legacy: boolean;
  /** The page number shown, 0 without slides. */
  page: number;
  count: number;
  onSave: () => void;
  onComment: (event: MouseEvent) => void;
  onPrevious: () => void;
  onNext: () => void;
}

export function SlideToolbar({ saving, legacy, page, count, onSave, onComment, onPrevious, onNext }: SlideToolbarProps) {
  return (
    <div style={VIEW_TOOLBAR_STYLE}>
      <button
        type="button"
        className="btn primary"
        disabled={saving || legacy}
        title={legacy ? LEGACY_SAVE_TOOLTIP : undefined}
        onClick={onSave}
      >
        <Save size={16} /> {saving ? '保存中…' : '保存文本修改'}
      </button>
      <button type="button" className="icon-btn" title="批注" aria-label="批注" onClick={onComment}>
        <MessageSquare size={18} />
      </button>
      <div style={{ display: 'flex', gap: 4, alignItems: 'center', fontSize: 12, color: 'var(--warning)' }}>
        <TriangleAlert size={14} />
        {legacy ? LEGACY_NOTICE : PACKAGE_NOTICE}
      </div>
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
