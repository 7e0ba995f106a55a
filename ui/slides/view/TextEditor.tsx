import { useEffect, useLayoutEffect, useRef, type CSSProperties } from 'react';
import type { RunStyle, Slide, SlideShape } from '../model';
import { EMU_PER_POINT } from '../layout/sceneGeometry';
import { textRectOf } from '../layout/laidText';
import { familyOf } from '../layout/textBlock';

/** What the editor holds: paragraph by paragraph, each run's slide text index and its text. */
export type EditedParagraphs = Array<Array<{ run: number; text: string }>>;

function spanStyle(style: RunStyle, scale: number, pxPerPt: number): string {
  const parts = [
    `font-size:${((style.size / 100) * scale * pxPerPt).toFixed(2)}px`,
    `font-family:${familyOf(style).replace(/"/g, "'")}`,
    `color:${style.color}`,
    `font-weight:${style.bold ? 700 : 400}`,
  ];
  if (style.italic) parts.push('font-style:italic');
  const decoration = [style.underline ? 'underline' : '', style.strike ? 'line-through' : ''].filter(Boolean).join(' ');
  if (decoration) parts.push(`text-decoration:${decoration}`);
  return parts.join(';');
}

/** Reads the editor's paragraphs back: spans keep the run they were made for (Enter copies them). */
export function readEditor(root: HTMLElement): EditedParagraphs {
  const paragraphs: EditedParagraphs = [];
  for (const div of Array.from(root.children)) {
    const runs: Array<{ run: number; text: string }> = [];
    const spans = div.querySelectorAll<HTMLElement>('[data-run]');
    if (spans.length === 0) {
      const text = div.textContent ?? '';
      if (text) runs.push({ run: -1, text });
    }
    for (const span of Array.from(spans)) runs.push({ run: Number(span.dataset.run), text: span.textContent ?? '' });
    paragraphs.push(runs);
  }
  return paragraphs;
}

export interface TextEditorProps {
  slide: Slide;
  shape: SlideShape;
  /** CSS pixels per point of the slide as shown. */
  pxPerPt: number;
  /** The paragraphs stay as they are (a diagram's belong to its data points): Enter and pasted line breaks add none. */
  keepParagraphs?: boolean;
  onInput: (paragraphs: EditedParagraphs) => void;
  onDone: () => void;
}

/**
 * Edits a text shape in place: its paragraphs and runs with their own formatting, over the shape.
 * Enter makes a paragraph like the one split; Esc or a click outside ends.
 */
export function TextEditor({ slide, shape, pxPerPt, keepParagraphs = false, onInput, onDone }: TextEditorProps) {
  const root = useRef<HTMLDivElement>(null);
  const done = useRef(onDone);
  done.current = onDone;

  // Filled once: from here on the text belongs to the editable element, not to React.
  useLayoutEffect(() => {
    const element = root.current;
    const body = shape.body;
    if (!element || !body) return;
    const scale = body.fontScale;
    element.replaceChildren();
    for (const paragraph of body.paragraphs) {
      const div = document.createElement('div');
      div.style.textAlign = paragraph.align === 'justify' ? 'justify' : paragraph.align;
      div.style.paddingLeft = `${(paragraph.marL / EMU_PER_POINT) * pxPerPt}px`;
      div.style.textIndent = `${(Math.max(0, paragraph.indent) / EMU_PER_POINT) * pxPerPt}px`;
      div.style.minHeight = `${(paragraph.endStyle.size / 100) * scale * pxPerPt * 1.2}px`;
      for (const run of paragraph.runs) {
        if (run.text === '\n' && run.run < 0) {
          div.append(document.createElement('br'));
          continue;
        }
        const span = document.createElement('span');
        span.setAttribute('style', spanStyle(run.style, scale, pxPerPt));
        if (run.run >= 0) span.dataset.run = String(run.run);
        else span.contentEditable = 'false';
        span.textContent = run.run >= 0 ? (slide.runs[run.run] ?? run.text) : run.text;
        div.append(span);
      }
      if (paragraph.runs.length === 0) div.append(document.createElement('br'));
      element.append(div);
    }
    element.focus();
    // Caret at the end of the text.
    const selection = window.getSelection();
    if (selection) {
      selection.selectAllChildren(element);
      selection.collapseToEnd();
    }
    // Built once per opened editor; later slide changes come from this editor itself.
  }, []);

  useEffect(() => {
    const onDown = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) done.current();
    };
    window.addEventListener('mousedown', onDown, true);
    return () => window.removeEventListener('mousedown', onDown, true);
  }, []);

  const body = shape.body;
  const insets = body?.insets ?? { l: 91440, t: 45720, r: 91440, b: 45720 };
  // The editor covers the shape's text rectangle, where its text is laid out.
  const box = textRectOf(shape);
  const style: CSSProperties = {
    position: 'absolute',
    left: `${((box.x * EMU_PER_POINT) / slide.W) * 100}%`,
    top: `${((box.y * EMU_PER_POINT) / slide.H) * 100}%`,
    width: `${((box.w * EMU_PER_POINT) / slide.W) * 100}%`,
    minHeight: `${((box.h * EMU_PER_POINT) / slide.H) * 100}%`,
    boxSizing: 'border-box',
    padding: `${(insets.t / EMU_PER_POINT) * pxPerPt}px ${(insets.r / EMU_PER_POINT) * pxPerPt}px ${(insets.b / EMU_PER_POINT) * pxPerPt}px ${(insets.l / EMU_PER_POINT) * pxPerPt}px`,
    outline: '2px solid #2E5BF0',
    background: 'rgba(255,255,255,0.85)',
    display: 'flex',
    flexDirection: 'column',
    justifyContent: body?.anchor === 'b' ? 'flex-end' : body?.anchor === 'ctr' ? 'center' : 'flex-start',
    whiteSpace: 'pre-wrap',
    wordBreak: 'normal',
    overflowWrap: 'anywhere',
    lineHeight: 1.2,
    cursor: 'text',
    zIndex: 5,
  };
  return (
    <div
      ref={root}
      data-testid="text-editor"
      contentEditable
      suppressContentEditableWarning
      spellCheck={false}
      style={style}
      onInput={() => root.current && onInput(readEditor(root.current))}
      onPaste={(e) => {
        if (!keepParagraphs) return;
        e.preventDefault();
        const text = e.clipboardData.getData('text/plain').replace(/\s*[\r\n]+\s*/g, ' ');
        document.execCommand('insertText', false, text);
      }}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (keepParagraphs && e.key === 'Enter') e.preventDefault();
        if (e.key === 'Escape') {
          e.preventDefault();
          onDone();
        }
      }}
      onClick={(e) => e.stopPropagation()}
      onDoubleClick={(e) => e.stopPropagation()}
    />
  );
}
