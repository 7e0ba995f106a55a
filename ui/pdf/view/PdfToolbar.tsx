import { Download, Highlighter, MessageSquare, PanelLeft, Pen } from 'lucide-react';
import { useEffect, useState } from 'react';
import { VIEW_TOOLBAR_STYLE } from '../../frame/viewStyles';
import type { ToolMode } from '../annotations';

type Tool = Exclude<ToolMode, 'none'>;

const TOOLS: readonly { tool: Tool; title: string; Icon: typeof Pen }[] = [
  { tool: 'highlight', title: '高亮', Icon: Highlighter },
  { tool: 'comment', title: '评论批注', Icon: MessageSquare },
  { tool: 'freehand', title: '自由绘制', Icon: Pen },
];

export type ZoomChoice = 'fit-width' | 'fit-page' | number;
const ZOOM_CHOICES: readonly number[] = [0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4];

export interface PdfToolbarProps {
  tool: ToolMode;
  saving: boolean;
  canSave: boolean;
  pageCount: number;
  page: number;
  zoom: number;
  annotationCount: number;
  panelOpen: boolean;
  onPanel: () => void;
  onTool: (tool: Tool) => void;
  onSave: () => void;
  onZoom: (choice: ZoomChoice) => void;
  onGoTo: (page: number) => void;
}

/** Tools, save, page field, zoom menu and the counter line. */
export function PdfToolbar(p: PdfToolbarProps) {
  const [typed, setTyped] = useState(String(p.page + 1));
  useEffect(() => setTyped(String(p.page + 1)), [p.page]);
  const percent = Math.round(p.zoom * 100);
  return (
    <div style={VIEW_TOOLBAR_STYLE}>
      <button className={p.panelOpen ? 'icon-btn active' : 'icon-btn'} title="侧栏" aria-label="侧栏" aria-pressed={p.panelOpen} onClick={p.onPanel}>
        <PanelLeft size={18} />
      </button>
      {TOOLS.map(({ tool: t, title, Icon }) => (
        <button
          key={t}
          className={p.tool === t ? 'icon-btn active' : 'icon-btn'}
          title={title}
          aria-label={title}
          aria-pressed={p.tool === t}
          onClick={() => p.onTool(t)}
        >
          <Icon size={18} />
        </button>
      ))}
      <div className="separator" />
      <button className="btn primary" disabled={p.saving || !p.canSave} onClick={p.onSave}>
        <Download size={16} /> {p.saving ? '保存中…' : '保存批注 PDF'}
      </button>
      <div style={{ flex: 1 }} />
      <label style={{ display: 'flex', alignItems: 'center', gap: 4, fontSize: 12, color: 'var(--muted-fg)' }}>
        <input
          aria-label="页码"
          value={typed}
          inputMode="numeric"
          style={{ width: 44, textAlign: 'right', padding: '2px 4px', border: '1px solid var(--border)', borderRadius: 4, background: 'var(--muted)', color: 'var(--fg)' }}
          onChange={(e) => setTyped(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter') return;
            const n = Number.parseInt(typed, 10);
            if (Number.isFinite(n) && p.pageCount > 0) p.onGoTo(Math.min(p.pageCount, Math.max(1, n)) - 1);
            else setTyped(String(p.page + 1));
          }}
          onBlur={() => setTyped(String(p.page + 1))}
        />
        <span>/ {p.pageCount}</span>
      </label>
      <select
        aria-label="缩放"
        value={ZOOM_CHOICES.includes(p.zoom) ? String(p.zoom) : 'current'}
        style={{ fontSize: 12, padding: '2px 4px', border: '1px solid var(--border)', borderRadius: 4, background: 'var(--card)', color: 'var(--fg)' }}
        onChange={(e) => {
          const v = e.target.value;
          if (v === 'fit-width' || v === 'fit-page') p.onZoom(v);
          else if (v !== 'current') p.onZoom(Number(v));
        }}
      >
        {!ZOOM_CHOICES.includes(p.zoom) && <option value="current">{percent} %</option>}
        <option value="fit-width">适合宽度</option>
        <option value="fit-page">适合页面</option>
        {ZOOM_CHOICES.map((z) => (
          <option key={z} value={String(z)}>
            {Math.round(z * 100)} %
          </option>
        ))}
      </select>
      <span style={{ fontSize: 12, color: 'var(--muted-fg)' }}>{`${p.pageCount} 页 · 批注 ${p.annotationCount}`}</span>
    </div>
  );
}
