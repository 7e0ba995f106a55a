import type { CellValue, SheetData } from './cellValue';

/** The sheets with one cell replaced; every other sheet and row keeps its identity, so only that row redraws. */
export function withCellValue(
  sheets: readonly SheetData[],
  sheetIndex: number,
  row: number,
  column: number,
  value: CellValue,
): SheetData[] {
  return sheets.map((sheet, i) => {
    if (i !== sheetIndex || !sheet.rows[row]) return sheet;
    const rows = sheet.rows.slice();
    const cells = rows[row]!.slice();
    cells[column] = value;
    rows[row] = cells;
    return { name: sheet.name, rows };
  });
}
