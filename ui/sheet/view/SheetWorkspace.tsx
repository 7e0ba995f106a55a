import { forwardRef, useCallback, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useDevicePixelRatio } from '../../frame/useDevicePixelRatio';
import type { CellAddress, CellRange } from '../cellRange';
import { Axis } from './axis';
import { toHtmlTable, toTsv } from './clipboard';
import { clearedEntries, copiedBlock, pastedEntries, type CellEntry } from './rangeEntries';
import { columnName, textWidth } from './cellDrawing';
import { fittedWidths } from './columnFit';
import type { Drawn, GridScene } from './gridCanvas';
import { GridPainter } from './gridPainter';
import { GridMirror } from './GridMirror';
import { followDrag } from './followDrag';
import { ARROWS, gridCommand } from './gridKeys';
import { FormulaBar } from './FormulaBar';
import { addGridStyles } from './gridStyles';
import { rangeOf, single, stepFrom, type Bounds, type Selection, type Step } from './selection';
import type { SheetAccess } from './sheetAccess';

export type { CellEntry };

export interface WorkspaceHandle {
  /** Selects the cell and scrolls it into view. */
  reveal(cell: CellAddress): void;
  /** The selected range. */
  selected(): CellRange;
}

interface Props {
  access: SheetAccess;
  /** False while the tab is hidden: keys are left alone. */
  active: boolean;
  /** Typed texts to store (an edit, a paste, a clear with empty texts). */
  onEnter: (entries: CellEntry[]) => void;
  /** Takes back the last change, or does it again. */
  onUndo: () => void;
  onRedo: () => void;
}

interface Editing {
  text: string;
  /** 'enter': typing replaced the value, arrows leave the cell; 'edit': F2 or a double click, arrows move the caret. */
  mode: 'enter' | 'edit';
}

const HEAD_HEIGHT = 22;
/** Quiet time after the last drawing before the accessible mirror of the view is built again. */
const MIRROR_DELAY_MS = 120;
const NOTHING_DRAWN: Drawn = { cells: [], heads: [] };
/** Most cells one copy takes: a whole large sheet is not put on the clipboard. */
const MAX_COPIED_CELLS = 2_000_000;

/** The formula bar and the grid of one sheet: selection, keys, the one editor, copy and paste. */
export const SheetWorkspace = forwardRef<WorkspaceHandle, Props>(function SheetWorkspace({ access, active, onEnter, onUndo, onRedo }, ref) {
  addGridStyles();
  const layout = access.look.layout;
  const rows = useMemo(() => new Axis(access.rowCount, layout.defaultHeight, layout.heights), [access.rowCount, layout]);
  // Typed numbers widen columns without a width of their own (see fittedWidths).
  const cols = useMemo(() => new Axis(access.colCount, layout.defaultWidth, fittedWidths(access, textWidth)), [access, layout]);
  const headWidth = Math.max(40, String(access.rowCount).length * 8 + 14);
  const frozen = { r: Math.min(layout.frozen.r, access.rowCount), c: Math.min(layout.frozen.c, access.colCount) };
  const frozenHeight = rows.start(frozen.r);
  const frozenWidth = cols.start(frozen.c);

  const areaRef = useRef<HTMLDivElement>(null);
  const editorRef = useRef<HTMLTextAreaElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const sceneRef = useRef<Omit<GridScene, 'colours'> | null>(null);
  const painterRef = useRef<GridPainter | null>(null);
  const mirrorTimer = useRef<number | undefined>(undefined);
  const [mirror, setMirror] = useState<Drawn>(NOTHING_DRAWN);
  const [selection, setSelection] = useState<Selection>(() => single({ r: Math.max(frozen.r, 0), c: Math.max(frozen.c, 0) }));
  const [editing, setEditing] = useState<Editing | null>(null);
  const dragging = useRef(false);

  const bounds: Bounds = useMemo(
    () => ({
      rows: access.rowCount,
      cols: access.colCount,
      filled: (r, c) => access.filled(r, c),
      rowHidden: (r) => rows.size(r) <= 0,
      colHidden: (c) => cols.size(c) <= 0,
    }),
    [access, rows, cols],
  );

  // Drawn straight from the scroll position: each scroll event draws the view, no page elements made.
  const follow = useCallback(() => {
    const area = areaRef.current;
    const canvas = canvasRef.current;
    const scene = sceneRef.current;
    if (!area || !canvas || !scene) return;
    const painter = (painterRef.current ??= new GridPainter(canvas));
    const drawn = painter.paint(area, scene);
    if (!drawn) return;
    area.dataset.drawn = '';
    window.clearTimeout(mirrorTimer.current);
    mirrorTimer.current = window.setTimeout(() => setMirror(drawn), MIRROR_DELAY_MS);
  }, []);

  useEffect(() => () => window.clearTimeout(mirrorTimer.current), []);

  // Another screen or a browser zoom changes the pixel ratio without a resize: draw sharp again.
  const pixelRatio = useDevicePixelRatio();
  useLayoutEffect(() => follow(), [pixelRatio, follow]);

  useLayoutEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    const observer = new ResizeObserver(follow);
    observer.observe(area);
    // The canvas takes the page's colours when drawn: a theme switch draws it again.
    const theme = new MutationObserver(follow);
    theme.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => {
      observer.disconnect();
      theme.disconnect();
    };
  }, [follow]);

  const scrollIntoView = useCallback(
    (cell: CellAddress) => {
      const area = areaRef.current;
      if (!area) return;
      if (cell.r >= frozen.r) {
        const top = rows.start(cell.r);
        const bottom = top + rows.size(cell.r);
        const seenTop = area.scrollTop + frozenHeight;
        const seenBottom = area.scrollTop + area.clientHeight - HEAD_HEIGHT;
        if (top < seenTop) area.scrollTop = top - frozenHeight;
        else if (bottom > seenBottom) area.scrollTop = bottom - area.clientHeight + HEAD_HEIGHT;
      }
      if (cell.c >= frozen.c) {
        const left = cols.start(cell.c);
        const right = left + cols.size(cell.c);
        const seenLeft = area.scrollLeft + frozenWidth;
        const seenRight = area.scrollLeft + area.clientWidth - headWidth;
        if (left < seenLeft) area.scrollLeft = left - frozenWidth;
        else if (right > seenRight) area.scrollLeft = right - area.clientWidth + headWidth;
      }
      follow();
    },
    [rows, cols, frozen.r, frozen.c, frozenHeight, frozenWidth, headWidth, follow],
  );

  const focusEditor = useCallback(() => editorRef.current?.focus({ preventScroll: true }), []);

  useImperativeHandle(ref, () => ({
    reveal(cell) {
      setEditing(null);
      setSelection(single(cell));
      scrollIntoView(cell);
    },
    selected: () => rangeOf(selection),
  }), [scrollIntoView, selection]);

  useEffect(() => {
    if (active) focusEditor();
  }, [active, focusEditor]);

  const anchor = selection.anchor;

  const startEdit = useCallback(
    (text: string, mode: Editing['mode']) => {
      setEditing({ text, mode });
      const editor = editorRef.current;
      if (editor) {
        editor.value = text;
        editor.setSelectionRange(text.length, text.length);
      }
      scrollIntoView(anchor);
    },
    [anchor, scrollIntoView],
  );

  const moveTo = useCallback(
    (cell: CellAddress, extend = false) => {
      setSelection((prev) => (extend ? { anchor: prev.anchor, focus: cell } : single(cell)));
      scrollIntoView(cell);
    },
    [scrollIntoView],
  );

  const commit = useCallback(
    (then?: Step) => {
      if (editing) onEnter([{ r: anchor.r, c: anchor.c, text: editing.text }]);
      setEditing(null);
      if (editorRef.current) editorRef.current.value = '';
      if (then) moveTo(stepFrom(anchor, then, bounds));
      focusEditor();
    },
    [editing, onEnter, anchor, moveTo, bounds, focusEditor],
  );

  const cancel = useCallback(() => {
    setEditing(null);
    if (editorRef.current) editorRef.current.value = '';
    focusEditor();
  }, [focusEditor]);

  const clearSelection = useCallback(() => {
    const entries = clearedEntries(access, rangeOf(selection));
    if (entries.length) onEnter(entries);
  }, [selection, access, onEnter]);

  const copyText = useCallback(() => copiedBlock(access, rangeOf(selection), MAX_COPIED_CELLS), [selection, access]);

  const paste = useCallback(
    (text: string) => {
      const pasted = pastedEntries(access, anchor, text);
      if (!pasted) return;
      onEnter(pasted.entries);
      setSelection({ anchor: { ...anchor }, focus: pasted.focus });
    },
    [anchor, access, onEnter],
  );

  const pageRows = useCallback(() => {
    const area = areaRef.current;
    return Math.max(1, Math.floor((area ? area.clientHeight - HEAD_HEIGHT - frozenHeight : 400) / layout.defaultHeight));
  }, [frozenHeight, layout.defaultHeight]);

  const onKeyDown = (event: React.KeyboardEvent<HTMLTextAreaElement>) => {
    if (!active || event.nativeEvent.isComposing) return;
    const key = event.key;
    const ctrl = event.ctrlKey || event.metaKey;
    if (editing) {
      if (key === 'Escape') {
        event.preventDefault();
        cancel();
      } else if (key === 'Enter' && !event.altKey) {
        event.preventDefault();
        commit(event.shiftKey ? 'up' : 'down');
      } else if (key === 'Enter' && event.altKey) {
        event.preventDefault();
        const editor = event.currentTarget;
        editor.setRangeText('\n', editor.selectionStart, editor.selectionEnd, 'end');
        setEditing({ ...editing, text: editor.value });
      } else if (key === 'Tab') {
        event.preventDefault();
        commit(event.shiftKey ? 'left' : 'right');
      } else if (editing.mode === 'enter' && ARROWS[key]) {
        event.preventDefault();
        commit(ARROWS[key]);
      }
      return;
    }
    const { origin } = access.look;
    const command = gridCommand(key, { ctrl, shift: event.shiftKey }, {
      anchor,
      focus: selection.focus,
      bounds,
      frozen,
      last: { r: Math.max(0, origin.r + access.sheet.rows.length - 1), c: Math.max(0, origin.c + (access.sheet.rows[0]?.length ?? 1) - 1) },
      pageRows,
    });
    if (!command) return;
    if (command.kind !== 'collapse') event.preventDefault();
    switch (command.kind) {
      case 'move':
        moveTo(command.to, command.extend);
        return;
      case 'select':
        setSelection(command.selection);
        return;
      case 'collapse':
        setSelection(single(anchor));
        return;
      case 'edit':
        startEdit(command.current ? access.rawAt(anchor.r, anchor.c) : '', command.current ? 'edit' : 'enter');
        return;
      case 'clear':
        clearSelection();
        return;
      case 'undo':
        onUndo();
        return;
      case 'redo':
        onRedo();
        return;
    }
  };

  const range = rangeOf(selection);
  const pickColumn = (c: number, extend: boolean) => {
    if (editing) commit();
    setSelection((prev) => ({ anchor: extend ? prev.anchor : { r: 0, c }, focus: { r: access.rowCount - 1, c } }));
    focusEditor();
  };
  const pickRow = (r: number, extend: boolean) => {
    if (editing) commit();
    setSelection((prev) => ({ anchor: extend ? prev.anchor : { r, c: 0 }, focus: { r, c: access.colCount - 1 } }));
    focusEditor();
  };

  /** The cell under a point of the page; a header's column or row index as -1 on the other axis. */
  const pointAt = (clientX: number, clientY: number): CellAddress | undefined => {
    const area = areaRef.current;
    if (!area) return undefined;
    const box = area.getBoundingClientRect();
    const x = clientX - box.left - headWidth;
    const y = clientY - box.top - HEAD_HEIGHT;
    const contentX = x < frozenWidth ? x : x + area.scrollLeft;
    const contentY = y < frozenHeight ? y : y + area.scrollTop;
    return { r: y < 0 ? -1 : rows.at(contentY), c: x < 0 ? -1 : cols.at(contentX) };
  };

  const cellAtPoint = (clientX: number, clientY: number): CellAddress | undefined => {
    const at = pointAt(clientX, clientY);
    return at && at.r >= 0 && at.c >= 0 ? at : undefined;
  };

  const onMouseDown = (event: React.MouseEvent) => {
    if (event.button !== 0 || event.target === editorRef.current) return;
    const area = areaRef.current!;
    const box = area.getBoundingClientRect();
    // The scroll bars are the area's own.
    if (event.clientX - box.left >= area.clientWidth || event.clientY - box.top >= area.clientHeight) return;
    const cell = pointAt(event.clientX, event.clientY);
    if (!cell || (cell.r < 0 && cell.c < 0)) return;
    if (cell.r < 0 || cell.c < 0) {
      event.preventDefault();
      if (cell.r < 0) pickColumn(cell.c, event.shiftKey);
      else pickRow(cell.r, event.shiftKey);
      return;
    }
    event.preventDefault();
    if (editing) commit();
    const merge = access.mergeAt(cell.r, cell.c);
    const at = merge && !event.shiftKey ? merge.s : cell;
    setSelection((prev) => (event.shiftKey ? { anchor: prev.anchor, focus: at } : single(at)));
    dragging.current = true;
    focusEditor();
    followDrag({
      area,
      from: { x: event.clientX, y: event.clientY },
      cells: { left: headWidth, top: HEAD_HEIGHT },
      scrolling: { left: headWidth + frozenWidth, top: HEAD_HEIGHT + frozenHeight },
      cellAt: cellAtPoint,
      extend: (over) => setSelection((prev) => (prev.focus.r === over.r && prev.focus.c === over.c ? prev : { anchor: prev.anchor, focus: over })),
      scrolled: follow,
      done: () => {
        dragging.current = false;
      },
    });
  };

  const onDoubleClick = (event: React.MouseEvent) => {
    if (event.target === editorRef.current) return;
    const cell = cellAtPoint(event.clientX, event.clientY);
    if (!cell) return;
    event.preventDefault();
    const merge = access.mergeAt(cell.r, cell.c);
    const at = merge ? merge.s : cell;
    setSelection(single(at));
    setEditing({ text: access.rawAt(at.r, at.c), mode: 'edit' });
    const editor = editorRef.current;
    if (editor) {
      editor.value = access.rawAt(at.r, at.c);
      editor.focus({ preventScroll: true });
    }
  };

  // Where the active cell (or its merge) stands, in content coordinates.
  const anchorMerge = access.mergeAt(anchor.r, anchor.c);
  const anchorBox = boxOf(rows, cols, anchorMerge ?? { s: anchor, e: anchor }, headWidth, HEAD_HEIGHT);
  // One scene object while nothing it holds changes: the painter only draws again what changed.
  sceneRef.current = useMemo(
    () => ({ access, rows, cols, frozen: { r: frozen.r, c: frozen.c }, headWidth, headHeight: HEAD_HEIGHT, range: rangeOf(selection), anchor: anchorMerge ?? { s: selection.anchor, e: selection.anchor } }),
    [access, rows, cols, frozen.r, frozen.c, headWidth, selection, anchorMerge],
  );
  // Every change of what the grid shows (cells, selection, sizes) draws the view again.
  useLayoutEffect(follow);
  const shownRaw = editing ? editing.text : access.rawAt(anchor.r, anchor.c);

  return (
    <>
      <FormulaBar
        address={`${columnName(anchor.c)}${anchor.r + 1}`}
        text={shownRaw}
        active={active}
        onStart={() => {
          if (!editing) setEditing({ text: access.rawAt(anchor.r, anchor.c), mode: 'edit' });
        }}
        onChange={(text) => {
          setEditing({ text, mode: 'edit' });
          if (editorRef.current) editorRef.current.value = text;
        }}
        onCommit={() => commit()}
        onCancel={cancel}
      />
      <div
        ref={areaRef}
        className="sg-area"
        onScroll={follow}
        onMouseDown={onMouseDown}
        onDoubleClick={onDoubleClick}
        data-grid-area=""
        data-selection={`${columnName(range.s.c)}${range.s.r + 1}:${columnName(range.e.c)}${range.e.r + 1}`}
      >
        <div className="sg-content" style={{ width: headWidth + cols.total, height: HEAD_HEIGHT + rows.total }}>
          <div className="sg-view">
            <canvas ref={canvasRef} aria-hidden="true" />
            <GridMirror drawn={mirror} label={access.name} />
          </div>
          <div className="sg-layer">
            <textarea
              ref={editorRef}
              className={editing ? 'sg-editor' : 'sg-editor sg-idle'}
              aria-label="单元格编辑"
              spellCheck={false}
              style={{ ...anchorBox, minWidth: anchorBox.width, width: editing ? Math.max(anchorBox.width, Math.min(600, editing.text.length * 8 + 16)) : anchorBox.width }}
              onKeyDown={onKeyDown}
              onInput={(e) => {
                const text = e.currentTarget.value;
                setEditing((prev) => ({ text, mode: prev?.mode ?? 'enter' }));
              }}
              onCompositionStart={() => {
                if (!editing) setEditing({ text: editorRef.current?.value ?? '', mode: 'enter' });
              }}
              onCopy={(e) => {
                if (editing) return;
                const block = copyText();
                if (!block) return;
                e.preventDefault();
                e.clipboardData.setData('text/plain', toTsv(block));
                e.clipboardData.setData('text/html', toHtmlTable(block));
              }}
              onCut={(e) => {
                if (editing) return;
                e.preventDefault();
              }}
              onPaste={(e) => {
                if (editing) return;
                e.preventDefault();
                paste(e.clipboardData.getData('text/plain'));
              }}
            />
          </div>
        </div>
      </div>
    </>
  );
});


function boxOf(rows: Axis, cols: Axis, range: { s: CellAddress; e: CellAddress }, dx: number, dy: number) {
  const left = cols.start(range.s.c) + dx;
  const top = rows.start(range.s.r) + dy;
  return { left, top, width: Math.max(2, cols.start(range.e.c + 1) + dx - left), height: Math.max(2, rows.start(range.e.r + 1) + dy - top) };
}

