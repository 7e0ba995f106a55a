import { read, utils } from '@e965/xlsx';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { expect, it } from 'vitest';
import { loadWorkbook } from '../loadSheets';
import { workbookAccesses } from '../view/sheetAccess';
import { UNSLICED } from '../workSlicer';
import { readPackageCells } from '../xlsx/readPackage';
import { UnusualWorkbook } from '../xlsx/unusual';
import type { CellEdit } from '../writing/editSheetXml';
import { saveXlsAsXlsx } from '../writing/saveXlsAsXlsx';
import { saveXlsxInPlace } from '../writing/saveXlsxInPlace';
import { countByCodec, countXlsx, FEATURES, type Counts, type Feature } from './featureCounts';

/*
 * Save fidelity and shown text, measured on the workbooks bench/50-sheet-fidelity made in
 * $QL_FIDELITY_DIR: each saved with one cell edited by the view's own writers, beside LibreOffice's
 * round trip of the same file (lo/<name>.xlsx), features counted before and after; and each
 * sheet's shown texts against LibreOffice's CSV export as shown (csv/<name>-<sheet>.csv).
 */

const dir = process.env.QL_FIDELITY_DIR ?? '';

/** The first number cell that holds no formula, made 42; or a new cell below the used range. */
function oneEdit(bytes: Uint8Array): CellEdit[][] {
  const workbook = read(bytes, { cellFormula: true, dense: true });
  const sheet = workbook.Sheets[workbook.SheetNames[0]!]!;
  const data = sheet['!data'] ?? [];
  for (let r = 0; r < data.length; r++) {
    const row = data[r];
    for (let c = 0; c < (row?.length ?? 0); c++) {
      const cell = row![c];
      if (cell && cell.t === 'n' && !cell.f) return [[{ r, c, value: 42 }]];
    }
  }
  const range = utils.decode_range(sheet['!ref'] ?? 'A1');
  return [[{ r: range.e.r + 2, c: range.s.c, value: 42 }]];
}

/** Differences grouped by kind where one is known, else by the texts themselves. */
function missKind(ours: string, theirs: string): string {
  const early = /^1900[-/]0?[12][-/]\d+|^0?[12]\/\d+\/1900/;
  if (early.test(ours) && early.test(theirs)) return 'a date before 1900-03-01 (LibreOffice numbers these days one lower than the format does)';
  return `${JSON.stringify(ours)} vs LibreOffice ${JSON.stringify(theirs)}`;
}

function parseCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ',') {
      row.push(field);
      field = '';
    } else if (ch === '\n' || ch === '\r') {
      if (ch === '\r' && text[i + 1] === '\n') i++;
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else field += ch;
  }
  if (field || row.length) {
    row.push(field);
    rows.push(row);
  }
  return rows;
}

const ownReader = (bytes: Uint8Array) =>
  readPackageCells(bytes).catch((error: unknown) => {
    if (error instanceof UnusualWorkbook) return undefined;
    throw error;
  });

it('measures save fidelity and shown text against LibreOffice', async () => {
  expect(dir).not.toBe('');
  const files = readdirSync(dir).filter((n) => /\.(xlsx|xls)$/.test(n)).sort();
  const kept = { ours: new Map<Feature, [number, number]>(), lo: new Map<Feature, [number, number]>() };
  const whole = { ours: new Map<Feature, [number, number]>(), lo: new Map<Feature, [number, number]>() };
  const add = (table: Map<Feature, [number, number]>, f: Feature, a: number, b: number) => {
    const [x, y] = table.get(f) ?? [0, 0];
    table.set(f, [x + a, y + b]);
  };
  let cells = 0;
  let equal = 0;
  let uncomputed = 0;
  const misses = new Map<string, number>();
  const lines: string[] = [];
  for (const name of files) {
    const bytes = new Uint8Array(readFileSync(path.join(dir, name)));
    const xls = name.endsWith('.xls');
    const edits = oneEdit(bytes);
    const saved = xls ? saveXlsAsXlsx(bytes, edits) : await saveXlsxInPlace(bytes, edits);
    const loBytes = new Uint8Array(readFileSync(path.join(dir, xls ? 'lo-xls' : 'lo', name.replace(/\.xlsx?$/, '.xlsx'))));
    const before: Counts = xls ? countByCodec(bytes) : await countXlsx(bytes);
    const ours: Counts = xls ? countByCodec(saved) : await countXlsx(saved);
    const lo: Counts = xls ? countByCodec(loBytes) : await countXlsx(loBytes);
    for (const f of FEATURES) {
      if (before[f] === 0) continue;
      const kind = xls ? `.xls ${f}` : f;
      add(kept.ours, kind as Feature, Math.min(ours[f], before[f]), before[f]);
      add(kept.lo, kind as Feature, Math.min(lo[f], before[f]), before[f]);
      add(whole.ours, kind as Feature, ours[f] >= before[f] ? 1 : 0, 1);
      add(whole.lo, kind as Feature, lo[f] >= before[f] ? 1 : 0, 1);
    }
    // Shown text against LibreOffice's CSV of the original file.
    const book = await loadWorkbook(bytes.slice().buffer as ArrayBuffer, ownReader, UNSLICED);
    let fileCells = 0;
    let fileEqual = 0;
    const accesses = workbookAccesses(book.sheets, book.look, book.sheets.map(() => new Map()));
    book.sheets.forEach((sheet, k) => {
      const csvPath = path.join(dir, xls ? 'csv-xls' : 'csv', `${name.replace(/\.xlsx?$/, '')}-${sheet.name}.csv`);
      let csv: string[][];
      try {
        csv = parseCsv(readFileSync(csvPath, 'utf8'));
      } catch {
        return;
      }
      const access = accesses[k]!;
      csv.forEach((row, r) =>
        row.forEach((text, c) => {
          const ours = access.shownAt(r, c);
          if (text === '' && ours === '') return;
          if (ours === '' && access.formulaAt(r, c) !== undefined) uncomputed++;
          fileCells++;
          if (ours === text) fileEqual++;
          else {
            const key = process.env.QL_FIDELITY_MISSES === 'all' ? `${name} ${sheet.name} r${r}c${c} f=${access.formulaAt(r, c) ?? ''} ${JSON.stringify(ours)} vs LibreOffice ${JSON.stringify(text)}` : missKind(ours, text);
            misses.set(key, (misses.get(key) ?? 0) + 1);
          }
        }),
      );
    });
    cells += fileCells;
    equal += fileEqual;
    lines.push(`${name.padEnd(28)} shown text equal ${fileEqual}/${fileCells}`);
  }
  const pct = (x: number, y: number) => `${((100 * x) / Math.max(1, y)).toFixed(1)} %`.padStart(8);
  console.log(`\n${files.length} workbooks (${files.filter((f) => f.endsWith('.xls')).length} .xls), one cell edited and saved\n`);
  console.log('feature                        kept by our save          kept by LibreOffice       files kept whole (ours / LibreOffice)');
  for (const [feature, [a, b]] of [...kept.ours.entries()].sort()) {
    const [c, d] = kept.lo.get(feature)!;
    const [w1, n1] = whole.ours.get(feature)!;
    const [w2] = whole.lo.get(feature)!;
    console.log(`${feature.padEnd(30)} ${`${a} of ${b}`.padStart(14)} ${pct(a, b)}  ${`${c} of ${d}`.padStart(14)} ${pct(c, d)}   ${w1}/${n1} / ${w2}/${n1}`);
  }
  console.log(`\nshown text equal to LibreOffice's CSV export (cells as shown): ${equal} of ${cells} = ${pct(equal, cells).trim()}`);
  const early = [...misses.entries()].filter(([key]) => key.startsWith('a date before 1900-03-01')).reduce((n, [, k]) => n + k, 0);
  console.log(`without the ${early} dates before 1900-03-01 (the view counts their days as the format does, LibreOffice one lower): ${equal} of ${cells - early} = ${pct(equal, cells - early).trim()}`);
  console.log(`(of the cells compared, ${uncomputed} are formula cells the view shows empty)`);
  for (const line of lines) console.log(`  ${line}`);
  const worst = [...misses.entries()].sort((a, b) => b[1] - a[1]).slice(0, process.env.QL_FIDELITY_MISSES === "all" ? 1000 : 25);
  if (worst.length) console.log('most frequent differences:');
  for (const [key, n] of worst) console.log(`  ${String(n).padStart(6)}  ${key}`);
});
