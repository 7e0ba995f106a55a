import type { OpenedFile } from '../../frame/fileIntake';
import { saveAndTell } from '../../frame/saving';
import { loadWorkbook, type LoadedWorkbook } from '../loadSheets';
import { addressOfKey } from '../reading/sheetLook';
import { readCellsInWorkers } from '../readInWorker';
import { SheetAccess } from '../view/sheetAccess';
import { textWidth } from '../view/cellDrawing';
import { widenedColumns } from '../view/columnFit';
import { UNSLICED } from '../workSlicer';
import type { CellEdit } from './editSheetXml';
import { saveXlsAsXlsx, xlsxName } from './saveXlsAsXlsx';
import { saveXlsxInPlace } from './saveXlsxInPlace';

/**
 * Saves the edits: an XLSX package in place under its own name, anything else (.xls) as an XLSX
 * package named `<name>.xlsx`. The bytes are read back by the view's own readers, and every
 * edited cell must read back as typed, before they are offered. Resolves true once saved.
 */
export async function saveWorkbook(file: OpenedFile, book: LoadedWorkbook, sheets: readonly SheetAccess[]): Promise<boolean> {
  const original = new Uint8Array(file.buffer.slice(0));
  // A typed formula is written with the value it computes to, for programs that show stored results.
  const cellEdits: CellEdit[][] = sheets.map((access) =>
    [...access.edits.entries()]
      .map(([key, input]) => {
        const at = addressOfKey(key);
        const value = input.formula === undefined ? input.value : access.errorAt(at.r, at.c) === undefined ? access.valueAt(at.r, at.c) : null;
        return { ...at, value, formula: input.formula, format: input.format };
      })
      .sort((a, b) => a.r - b.r || a.c - b.c),
  );
  // Columns the view widened for typed numbers are saved at those widths, as the user saw them.
  const widths = sheets.map((access) => widenedColumns(access, textWidth));
  const zip = original[0] === 0x50 && original[1] === 0x4b;
  let bytes: Uint8Array;
  try {
    bytes = zip ? await saveXlsxInPlace(original, cellEdits, widths) : saveXlsAsXlsx(original, cellEdits);
  } catch (error) {
    const { showNotice } = await import('../../frame/notices');
    showNotice(`保存失败：${error instanceof Error ? error.message : String(error)}`, { tone: 'error' });
    return false;
  }
  const name = zip ? file.name : xlsxName(file.name);
  return saveAndTell(name, bytes, (saved) => readsBack(saved, book, cellEdits, zip ? widths : []));
}

/** The saved bytes read by the view's readers: the same sheets, each edited cell holding its value, each widened column its width. */
export async function readsBack(saved: Uint8Array, book: LoadedWorkbook, edits: readonly (readonly CellEdit[])[], widths: readonly ReadonlyMap<number, number>[] = []): Promise<void> {
  const controller = new AbortController();
  const copy = saved.slice();
  const again = await loadWorkbook(copy.buffer as ArrayBuffer, (bytes) => readCellsInWorkers(bytes, controller.signal, UNSLICED), UNSLICED);
  if (again.sheets.length !== book.sheets.length) throw new Error('sheet count differs');
  again.sheets.forEach((sheet, k) => {
    const access = new SheetAccess(sheet, again.look, new Map());
    for (const [c, px] of widths[k] ?? []) {
      if (access.look.layout.widths.get(c) !== px) throw new Error(`${sheet.name}: column ${c} reads back ${access.look.layout.widths.get(c)} px wide, not ${px}`);
    }
    for (const edit of edits[k] ?? []) {
      if (edit.formula !== undefined) {
        if (access.formulaAt(edit.r, edit.c) !== edit.formula) throw new Error(`${sheet.name}: cell ${edit.r},${edit.c} lost its formula`);
        continue;
      }
      const v = access.valueAt(edit.r, edit.c);
      const expected = edit.value === null ? '' : edit.value;
      if (!(v === expected || (expected === '' && v === null))) throw new Error(`${sheet.name}: cell ${edit.r},${edit.c} reads back as ${String(v)}`);
    }
  });
}
