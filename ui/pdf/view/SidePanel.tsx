import { Trash2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import type { AnnotationInfo, Destination, OutlineItem } from '../engine/types';
import type { RenderQueue } from './renderQueue';

export type PanelTab = 'outline' | 'thumbnails' | 'annotations';

const KIND_NAMES: Record<AnnotationInfo['kind'], string> = { highlight: '高亮', note: '评论', ink: '手绘', other: '批注' };

export interface SidePanelProps {
  tab: PanelTab;
  onTab: (tab: PanelTab) => void;
  outline: readonly OutlineItem[];
  annotations: readonly AnnotationInfo[];
  selected?: string;
  pages: readonly { width: number; height: number }[];
  queue: RenderQueue;
  onGo: (dest: Destination) => void;
  onSelect: (a: AnnotationInfo) => void;
  onDelete: (a: AnnotationInfo) => void;
  onEdit: (a: AnnotationInfo, contents: string) => void;
}

function OutlineList({ items, onGo, depth }: { items: readonly OutlineItem[]; onGo: (d: Destination) => void; depth: number }) {
  return (
    <ul role={depth === 0 ? 'tree' : 'group'} style={{ listStyle: 'none', margin: 0, paddingLeft: depth === 0 ? 0 : 12 }}>
      {items.map((item, i) => (
        <li key={i} role="treeitem">
          <button
            className="outline-entry"
            disabled={!item.dest}
            onClick={() => item.dest && onGo(item.dest)}
            style={{ display: 'block', width: '100%', textAlign: 'left', background: 'none', border: 0, padding: '3px 4px', color: 'var(--fg)', cursor: item.dest ? 'pointer' : 'default', fontSize: 13 }}
          >
            {item.title || '（无标题）'}
          </button>
          {item.children.length > 0 && <OutlineList items={item.children} onGo={onGo} depth={depth + 1} />}
        </li>
      ))}
    </ul>
  );
}

function Thumbnail({ index, size, queue, onGo }: { index: number; size: { width: number; height: number }; queue: RenderQueue; onGo: (d: Destination) => void }) {
  const box = useRef<HTMLButtonElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [seen, setSeen] = useState(false);
  const w = 120;
  const h = Math.round((w * size.height) / Math.max(1, size.width));
  useEffect(() => {
    const el = box.current;
    if (!el) return;
    const io = new IntersectionObserver((entries) => setSeen(entries.some((e) => e.isIntersecting)));
    io.observe(el);
    return () => io.disconnect();
  }, []);
  useEffect(() => {
    if (!seen) return;
    const job = queue.request(index, w, h);
    void job.promise.then((bitmap) => {
      if (!bitmap) return;
      const c = canvas.current;
      if (c) {
        c.width = bitmap.width;
        c.height = bitmap.height;
        c.getContext('2d')!.drawImage(bitmap, 0, 0);
      }
      bitmap.close();
    });
    return () => job.cancel();
  }, [seen, index, h, queue]);
  return (
    <button ref={box} title={`第 ${index + 1} 页`} onClick={() => onGo({ page: index })} style={{ display: 'block', margin: '0 auto 8px', padding: 0, border: '1px solid var(--border)', background: '#fff', cursor: 'pointer' }}>
      {seen ? <canvas ref={canvas} style={{ display: 'block', width: w, height: h }} /> : <div style={{ width: w, height: h }} />}
      <div style={{ fontSize: 11, color: '#555', background: 'var(--muted)' }}>{index + 1}</div>
    </button>
  );
}

function AnnotationRow({ a, selected, onSelect, onDelete, onEdit }: { a: AnnotationInfo; selected: boolean } & Pick<SidePanelProps, 'onSelect' | 'onDelete' | 'onEdit'>) {
  const [draft, setDraft] = useState(a.contents);
  useEffect(() => setDraft(a.contents), [a.contents]);
  return (
    <li
      data-annotation={a.id}
      onClick={() => onSelect(a)}
      style={{ padding: 6, marginBottom: 4, borderRadius: 6, border: `1px solid ${selected ? '#2E5BF0' : 'var(--border)'}`, cursor: 'pointer', fontSize: 12 }}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 6 }}>
        <strong>{KIND_NAMES[a.kind]}</strong>
        <span style={{ color: 'var(--muted-fg)' }}>第 {a.page + 1} 页{a.author ? ` · ${a.author}` : ''}</span>
        <span style={{ flex: 1 }} />
        <button
          className="icon-btn"
          title="删除批注"
          aria-label="删除批注"
          onClick={(e) => {
            e.stopPropagation();
            onDelete(a);
          }}
        >
          <Trash2 size={14} />
        </button>
      </div>
      {selected ? (
        <textarea
          aria-label="批注内容"
          value={draft}
          rows={3}
          onClick={(e) => e.stopPropagation()}
          onChange={(e) => setDraft(e.target.value)}
          onBlur={() => draft !== a.contents && onEdit(a, draft)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.shiftKey) {
              e.preventDefault();
              if (draft !== a.contents) onEdit(a, draft);
            }
          }}
          style={{ width: '100%', marginTop: 4, boxSizing: 'border-box', fontSize: 12, border: '1px solid var(--border)', borderRadius: 4, background: 'var(--muted)', color: 'var(--fg)' }}
        />
      ) : (
        a.contents && <div style={{ marginTop: 2, whiteSpace: 'pre-wrap', wordBreak: 'break-word' }}>{a.contents}</div>
      )}
    </li>
  );
}

/** Outline, page thumbnails and the annotation list. */
export function SidePanel(p: SidePanelProps) {
  const tabs: readonly [PanelTab, string][] = [
    ['outline', '目录'],
    ['thumbnails', '缩略图'],
    ['annotations', `批注`],
  ];
  return (
    <aside style={{ width: 240, flex: 'none', display: 'flex', flexDirection: 'column', borderRight: '1px solid var(--border)', background: 'var(--card)', minHeight: 0 }}>
      <div role="tablist" aria-label="侧栏" style={{ display: 'flex', borderBottom: '1px solid var(--border)' }}>
        {tabs.map(([t, label]) => (
          <button
            key={t}
            role="tab"
            aria-selected={p.tab === t}
            onClick={() => p.onTab(t)}
            style={{ flex: 1, padding: '6px 0', border: 0, background: 'none', color: 'var(--fg)', fontSize: 12, borderBottom: p.tab === t ? '2px solid #2E5BF0' : '2px solid transparent', cursor: 'pointer' }}
          >
            {label}
          </button>
        ))}
      </div>
      <div style={{ flex: 1, overflowY: 'auto', padding: 8 }}>
        {p.tab === 'outline' &&
          (p.outline.length ? <OutlineList items={p.outline} onGo={p.onGo} depth={0} /> : <div style={{ color: 'var(--muted-fg)', fontSize: 12 }}>此文件没有目录</div>)}
        {p.tab === 'thumbnails' && p.pages.map((size, i) => <Thumbnail key={i} index={i} size={size} queue={p.queue} onGo={p.onGo} />)}
        {p.tab === 'annotations' &&
          (p.annotations.length ? (
            <ul style={{ listStyle: 'none', margin: 0, padding: 0 }}>
              {p.annotations.map((a) => (
                <AnnotationRow key={a.id} a={a} selected={a.id === p.selected} onSelect={p.onSelect} onDelete={p.onDelete} onEdit={p.onEdit} />
              ))}
            </ul>
          ) : (
            <div style={{ color: 'var(--muted-fg)', fontSize: 12 }}>没有批注</div>
          ))}
      </div>
    </aside>
  );
}
