import { Download, Highlighter, MessageSquare, Pen } from 'lucide-react';
import type { ToolMode } from './annotations';
import { VIEW_TOOLBAR_STYLE } from '../frame/viewStyles';

type Tool = Exclude<ToolMode, 'none'>;

const TOOLS: readonly { tool: Tool; title: string; Icon: typeof Pen }[] = [
  { tool: 'highlight', title: '高亮', Icon: Highlighter },
  { tool: 'comment', title: '评论批注', Icon: MessageSquare },
  { tool: 'freehand', title: '自由绘制', Icon: Pen },
];

export interface PdfToolbarProps {
  tool: ToolMode;
  saving: boolean;
  pageCount: number;
  annotationCount: number;
  onTool: (tool: Tool) => void;
  onSave: () => void;
}

export function PdfToolbar({ tool, saving, pageCount, annotationCount, onTool, onSave }: PdfToolbarProps) {
  return (
    <div
      style={VIEW_TOOLBAR_STYLE}
    >
      {TOOLS.map(({ tool: t, title, Icon }) => (
        <button
          key={t}
          className={tool === t ? 'icon-btn active' : 'icon-btn'}
          title={title}
          aria-label={title}
          aria-pressed={tool === t}
          onClick={() => onTool(t)}
        >
          <Icon size={18} />
        </button>
      ))}
      <div className="separator" />
      <button className="btn primary" disabled={saving} onClick={onSave}>
        <Download size={16} /> {saving ? '保存中…' : '保存批注 PDF'}
      </button>
      <div style={{ flex: 1 }} />
      <span style={{ fontSize: 12, color: 'var(--muted-fg)' }}>{`${pageCount} 页 · 批注 ${annotationCount}`}</span>
    </div>
  );
}
