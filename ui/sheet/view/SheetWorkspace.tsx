import { forwardRef, useCallback, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { CellAddress, CellRange } from '../cellRange';
import { Axis } from './axis';
import { toHtmlTable, toTsv } from './clipboard';
import { clearedEntries, copiedBlock, pastedEntries, type CellEntry } from './rangeEntries';
import { columnName, textWidth } from './gridCells';
import { fittedWidths } from './columnFit';
import { GridPanes } from './GridPanes';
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
const ROW_CHUNK = 16;
const COLUMN_CHUNK = 4;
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
  const [selection, setSelection] = useState<Selection>(() => single({ r: Math.max(frozen.r, 0), c: Math.max(frozen.c, 0) }));
  const [editing, setEditing] = useState<Editing | null>(null);
  const [view, setView] = useState({ r0: 0, r1: ROW_CHUNK * 3, c0: 0, c1: COLUMN_CHUNK * 4 });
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

  const follow = useCallback(() => {
    const area = areaRef.current;
    if (!area) return;
    const top = Math.max(0, area.scrollTop);
    const left = Math.max(0, area.scrollLeft);
    const firstRow = rows.at(top);
    const lastRow = rows.at(top + area.clientHeight);
    const firstCol = cols.at(left);
    const lastCol = cols.at(left + area.clientWidth);
    const next = {
      r0: Math.floor(firstRow / ROW_CHUNK) * ROW_CHUNK,
      r1: Math.min(rows.count, (Math.floor(lastRow / ROW_CHUNK) + 1) * ROW_CHUNK),
      c0: Math.floor(firstCol / COLUMN_CHUNK) * COLUMN_CHUNK,
      c1: Math.min(cols.count, (Math.floor(lastCol / COLUMN_CHUNK) + 1) * COLUMN_CHUNK),
    };
    setView((prev) => (prev.r0 === next.r0 && prev.r1 === next.r1 && prev.c0 === next.c0 && prev.c1 === next.c1 ? prev : next));
  }, [rows, cols]);

  useLayoutEffect(() => {
    follow();
    window.addEventListener('resize', follow);
    return () => window.removeEventListener('resize', follow);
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

  const cellAtPoint = (clientX: number, clientY: number): CellAddress | undefined => {
    const area = areaRef.current;
    if (!area) return undefined;
    const box = area.getBoundingClientRect();
    const x = clientX - box.left - headWidth;
    const y = clientY - box.top - HEAD_HEIGHT;
    if (x < 0 || y < 0) return undefined;
    const contentX = x < frozenWidth ? x : x + area.scrollLeft;
    const contentY = y < frozenHeight ? y : y + area.scrollTop;
    return { r: rows.at(contentY), c: cols.at(contentX) };
  };

  const onMouseDown = (event: React.MouseEvent) => {
    if (event.button !== 0) return;
    const cell = cellAtPoint(event.clientX, event.clientY);
    if (!cell) return;
    event.preventDefault();
    if (editing) commit();
    const merge = access.mergeAt(cell.r, cell.c);
    const at = merge && !event.shiftKey ? merge.s : cell;
    setSelection((prev) => (event.shiftKey ? { anchor: prev.anchor, focus: at } : single(at)));
    dragging.current = true;
    focusEditor();
    const area = areaRef.current;
    if (!area) return;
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

  // Where the active cell (or its merge) stands, in content coordinates.
  const anchorMerge = access.mergeAt(anchor.r, anchor.c);
  const anchorBox = boxOf(rows, cols, anchorMerge ?? { s: anchor, e: anchor }, headWidth, HEAD_HEIGHT);
  const rangeBox = boxOf(rows, cols, range, headWidth, HEAD_HEIGHT);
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
      <div ref={areaRef} className="sg-area" onScroll={follow} onMouseDown={onMouseDown} onDoubleClick={onDoubleClick} data-grid-area="">
        <div className="sg-content" style={{ width: headWidth + cols.total, height: HEAD_HEIGHT + rows.total }}>
          <GridPanes access={access} rows={rows} cols={cols} view={view} frozen={frozen} range={range} headWidth={headWidth} headHeight={HEAD_HEIGHT} rowChunk={ROW_CHUNK} onPickRow={pickRow} onPickColumn={pickColumn}>
            {(range.s.r !== range.e.r || range.s.c !== range.e.c) && <div className="sg-block" style={rangeBox} />}
            <div className="sg-frame" style={range.s.r === range.e.r && range.s.c === range.e.c ? anchorBox : rangeBox} data-selection={`${columnName(range.s.c)}${range.s.r + 1}:${columnName(range.e.c)}${range.e.r + 1}`} />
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
          </GridPanes>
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
