import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { hostPresent } from '../host';
import { printDocument, type PrintTarget } from './printDocument';
import { isPrintKey, PRINT_EVENT } from './requestPrint';

interface Props {
  /** The active tab when a print starts; undefined when none is open. */
  target: () => PrintTarget | undefined;
}

interface Preparing {
  readonly done: number;
  readonly total: number;
  /** Pages going to the printer one at a time (the host's page-by-page print), not a view being built. */
  readonly printing?: boolean;
}

const PANEL: CSSProperties = {
  position: 'fixed',
  left: '50%',
  bottom: 32,
  transform: 'translateX(-50%)',
  display: 'flex',
  alignItems: 'center',
  gap: 12,
  padding: '8px 8px 8px 16px',
  background: 'var(--card)',
  color: 'var(--foreground)',
  border: '1px solid var(--border)',
  borderRadius: 8,
  boxShadow: '0 4px 16px rgba(0,0,0,0.15)',
  zIndex: 1000,
};

/**
 * Answers Ctrl+P and print requests (the top bar, the host's menu) for the active tab, one print
 * at a time, showing 正在准备打印… n / N with 取消 while the viewer builds its print view, or
 * 正在打印… n / N with 取消 while the host prints a document page by page.
 */
export function PrintController({ target }: Props) {
  const targetRef = useRef(target);
  targetRef.current = target;
  const [preparing, setPreparing] = useState<Preparing | null>(null);
  const running = useRef<AbortController | null>(null);

  useEffect(() => {
    const start = (event?: Event) => {
      if (running.current) return;
      const target = targetRef.current();
      // Tells whoever asked (the host) that a print is on its way; otherwise there is nothing to print.
      if (target?.handle?.print || target?.handle?.pagedPrint) event?.preventDefault();
      const toFile = (event as CustomEvent<{ toFile?: unknown } | undefined> | undefined)?.detail?.toFile === true;
      const controller = new AbortController();
      running.current = controller;
      // Page by page in the host, nothing shows while its dialog is open; then each page's progress.
      const paged = target?.handle?.pagedPrint !== undefined && hostPresent();
      setPreparing(paged ? null : { done: 0, total: 0 });
      const onProgress = (done: number, total: number) => {
        if (!controller.signal.aborted) setPreparing({ done, total });
      };
      // The panel goes when the dialog opens; the next print may start once this one is over.
      const onPrinting = () => setPreparing(null);
      const onPage = (done: number, total: number) => {
        if (!controller.signal.aborted) setPreparing({ done, total, printing: true });
      };
      void printDocument(target, { onProgress, onPrinting, onPage, toFile, signal: controller.signal }).finally(() => {
        running.current = null;
        setPreparing(null);
      });
    };
    const onKey = (event: KeyboardEvent) => {
      if (!isPrintKey(event)) return;
      event.preventDefault();
      start();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener(PRINT_EVENT, start);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener(PRINT_EVENT, start);
      running.current?.abort();
    };
  }, []);

  if (!preparing) return null;
  const count = preparing.total > 0 ? ` ${preparing.done} / ${preparing.total}` : '';
  return (
    <div role="status" data-testid="print-progress" style={PANEL}>
      <span>
        {preparing.printing ? '正在打印…' : '正在准备打印…'}
        {count}
      </span>
      <button className="btn" onClick={() => running.current?.abort()}>
        取消
      </button>
    </div>
  );
}
