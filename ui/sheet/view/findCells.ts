import type { CellAddress } from '../cellRange';
import type { SheetAccess } from './sheetAccess';

export interface CellHit {
  sheet: number;
  cell: CellAddress;
}

/** Cells looked at between two turns of the page. */
const CELLS_PER_TURN = 20_000;

/**
 * Finds the query (without regard to case) in the cells' shown texts, sheet by sheet, row by
 * row, a stretch at a time so the page keeps answering; reports the hits so far as it goes.
 * Returns the function that stops the search.
 */
export function searchSheets(sheets: readonly SheetAccess[], query: string, report: (hits: CellHit[], done: boolean) => void): () => void {
  const needle = query.toLocaleLowerCase();
  const hits: CellHit[] = [];
  let stopped = false;
  let sheet = 0;
  const extent = (access: SheetAccess) => {
    const { origin } = access.look;
    let rows = origin.r + access.sheet.rows.length;
    let cols = origin.c + (access.sheet.rows[0]?.length ?? 0);
    for (const key of access.edits.keys()) {
      rows = Math.max(rows, Math.floor(key / 16384) + 1);
      cols = Math.max(cols, (key % 16384) + 1);
    }
    return { rows, cols, from: origin.r };
  };
  let bounds = sheets[0] ? extent(sheets[0]) : undefined;
  let r = bounds?.from ?? 0;
  const step = () => {
    if (stopped) return;
    let looked = 0;
    while (sheet < sheets.length && looked < CELLS_PER_TURN) {
      const access = sheets[sheet]!;
      bounds ??= extent(access);
      if (r >= bounds.rows) {
        sheet++;
        bounds = sheets[sheet] ? extent(sheets[sheet]!) : undefined;
        r = 0;
        continue;
      }
      for (let c = 0; c < bounds.cols; c++) {
        if (access.shownAt(r, c).toLocaleLowerCase().includes(needle)) hits.push({ sheet, cell: { r, c } });
      }
      looked += bounds.cols + 1;
      r++;
    }
    const done = sheet >= sheets.length;
    report(hits.slice(), done);
    if (!done) setTimeout(step, 0);
  };
  if (!needle) report([], true);
  else setTimeout(step, 0);
  return () => {
    stopped = true;
  };
}
