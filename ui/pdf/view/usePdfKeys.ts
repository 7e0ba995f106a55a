import { useEffect, type RefObject } from 'react';
import type { AnnotationInfo, Destination, PageText } from '../engine/types';
import { steppedZoom, type ColumnLayout } from '../layout/pageLayout';
import type { TextSelection } from '../layout/textSelection';
import type { ToolMode } from '../annotations';
import type { ZoomChoice } from './PdfToolbar';

export interface PdfKeysOptions {
  /** Keys are heard only while the tab is shown and a document is open. */
  readonly enabled: boolean;
  /** A prompt open over the view takes the keys. */
  readonly prompting: boolean;
  readonly area: RefObject<HTMLDivElement | null>;
  readonly layout: RefObject<ColumnLayout | null>;
  readonly currentPage: RefObject<number>;
  readonly zoom: RefObject<number>;
  readonly selection: TextSelection | null;
  readonly selectedAnnotation: string | undefined;
  readonly annotations: readonly AnnotationInfo[];
  setZoom(next: ZoomChoice): void;
  goTo(dest: Destination): void;
  loadText(page: number): Promise<PageText> | undefined;
  setSelection(selection: TextSelection | null): void;
  setSelectedAnnotation(id: string | undefined): void;
  setTool(tool: ToolMode): void;
  removeAnnotation(a: AnnotationInfo): Promise<void>;
  /** The selected text page by page, in reading order. */
  selectedText(selection: TextSelection): string[];
}

export function isTyping(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
}

/** The view's keys (zoom, paging, select all, delete, escape) and copying the selected text. */
export function usePdfKeys(o: PdfKeysOptions): void {
  useEffect(() => {
    if (!o.enabled) return;
    const keydown = (e: KeyboardEvent) => {
      if (isTyping(e.target) || o.prompting) return;
      // Space on a focused button presses the button.
      if (e.key === ' ' && e.target instanceof HTMLButtonElement) return;
      const el = o.area.current;
      const lay = o.layout.current;
      if (!el || !lay) return;
      const mod = e.ctrlKey || e.metaKey;
      const page = o.currentPage.current;
      if (mod && (e.key === '=' || e.key === '+')) o.setZoom(steppedZoom(o.zoom.current, 1));
      else if (mod && e.key === '-') o.setZoom(steppedZoom(o.zoom.current, -1));
      else if (mod && e.key === '0') o.setZoom(1);
      else if (mod && (e.key === 'a' || e.key === 'A')) {
        void o.loadText(page)?.then((t) => t.chars.length && o.setSelection({ page, anchor: 0, focusPage: page, focus: t.chars.length - 1 }));
      } else if (!mod && e.key === 'PageDown') o.goTo({ page: Math.min(page + 1, lay.tops.length - 1) });
      else if (!mod && e.key === 'PageUp') o.goTo({ page: Math.max(page - 1, 0) });
      else if (e.key === 'Home') o.goTo({ page: 0 });
      else if (e.key === 'End') o.goTo({ page: lay.tops.length - 1 });
      else if (!mod && e.key === ' ') {
        el.scrollTop += (e.shiftKey ? -1 : 1) * el.clientHeight * 0.9;
      } else if ((e.key === 'Delete' || e.key === 'Backspace') && o.selectedAnnotation) {
        const a = o.annotations.find((x) => x.id === o.selectedAnnotation);
        if (a) void o.removeAnnotation(a);
      } else if (e.key === 'Escape') {
        o.setSelection(null);
        o.setSelectedAnnotation(undefined);
        o.setTool('none');
        return;
      } else return;
      e.preventDefault();
    };
    const copy = (e: ClipboardEvent) => {
      if (!o.selection || isTyping(e.target)) return;
      const parts = o.selectedText(o.selection);
      if (parts.length === 0) return;
      e.clipboardData?.setData('text/plain', parts.join('\n'));
      e.preventDefault();
    };
    window.addEventListener('keydown', keydown);
    document.addEventListener('copy', copy);
    return () => {
      window.removeEventListener('keydown', keydown);
      document.removeEventListener('copy', copy);
    };
    // The refs and setters stay the same; `selectedText` reads texts that are already loaded.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [o.enabled, o.prompting, o.selection, o.selectedAnnotation, o.annotations, o.setZoom, o.goTo, o.loadText, o.removeAnnotation]);
}

