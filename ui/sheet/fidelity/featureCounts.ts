import { read, type WorkBook } from '@e965/xlsx';
import JSZip from 'jszip';

/** What the fidelity table counts in a workbook. */
export const FEATURES = [
  'formulas',
  'number formats',
  'cell styles',
  'merged ranges',
  'column widths',
  'row heights',
  'comments',
  'defined names',
  'data validation',
  'conditional formats',
  'hyperlinks',
  'charts',
  'images',
  'print settings',
  'sheets in place',
] as const;
export type Feature = (typeof FEATURES)[number];
export type Counts = Record<Feature, number>;

const count = (text: string, pattern: RegExp) => (text.match(pattern) ?? []).length;

/** Features of an XLSX package, counted in its parts. */
export async function countXlsx(bytes: Uint8Array): Promise<Counts> {
  const zip = await JSZip.loadAsync(bytes);
  const text = async (name: string) => (zip.file(name) ? await zip.file(name)!.async('string') : '');
  const names = Object.keys(zip.files).filter((n) => !zip.files[n]!.dir);
  const sheets = names.filter((n) => /^xl\/worksheets\/[^/]+\.xml$/.test(n));
  const styles = await text('xl/styles.xml');
  const xfs = (/<cellXfs[^>]*>([\s\S]*?)<\/cellXfs>/.exec(styles)?.[1] ?? '').match(/<xf\b[^>]*>/g) ?? [];
  const formatted = new Set(xfs.map((xf, k) => (/numFmtId="(\d+)"/.exec(xf)?.[1] ?? '0') !== '0' ? k : -1).filter((k) => k > 0));
  const counts = Object.fromEntries(FEATURES.map((f) => [f, 0])) as Counts;
  for (const name of sheets) {
    const xml = await text(name);
    counts.formulas += count(xml, /<(?:\w+:)?f[\s>/]/g);
    for (const m of xml.matchAll(/<(?:\w+:)?c\b[^>]*\ss="(\d+)"/g)) {
      const s = Number(m[1]);
      if (s > 0) counts['cell styles']++;
      if (formatted.has(s)) counts['number formats']++;
    }
    counts['merged ranges'] += count(xml, /<(?:\w+:)?mergeCell\b/g);
    counts['column widths'] += count(xml, /<(?:\w+:)?col\b[^>]*\swidth="/g);
    counts['row heights'] += count(xml, /<(?:\w+:)?row\b[^>]*\scustomHeight="(?:1|true)"/g);
    counts['data validation'] += count(xml, /<(?:\w+:)?dataValidation\b/g);
    counts['conditional formats'] += count(xml, /<(?:\w+:)?conditionalFormatting\b/g);
    counts.hyperlinks += count(xml, /<(?:\w+:)?hyperlink\b/g);
    counts['print settings'] += count(xml, /<(?:\w+:)?(?:pageSetup|printOptions|pageMargins|headerFooter)\b/g);
    const dimension = /<(?:\w+:)?dimension\s+ref="([A-Z]+\d+)/.exec(xml)?.[1];
    if (dimension && dimension !== 'A1') counts['sheets in place']++;
  }
  for (const name of names.filter((n) => /^xl\/comments[^/]*\.xml$/.test(n))) counts.comments += count(await text(name), /<(?:\w+:)?comment\b/g);
  counts['defined names'] = count(await text('xl/workbook.xml'), /<(?:\w+:)?definedName\b/g);
  counts.charts = names.filter((n) => /^xl\/charts\/chart[^/]*\.xml$/.test(n)).length;
  counts.images = names.filter((n) => /^xl\/media\//.test(n)).length;
  return counts;
}

/** Features a workbook the codec reads (an .xls) holds, counted in its reading. */
export function countByCodec(bytes: Uint8Array): Counts {
  const workbook: WorkBook = read(bytes, { cellFormula: true, cellNF: true, cellStyles: true, dense: true });
  const counts = Object.fromEntries(FEATURES.map((f) => [f, 0])) as Counts;
  for (const name of workbook.SheetNames) {
    const sheet = workbook.Sheets[name]!;
    for (const row of sheet['!data'] ?? []) {
      for (const cell of row ?? []) {
        if (!cell) continue;
        if (cell.f) counts.formulas++;
        if (cell.z && cell.z !== 'General') counts['number formats']++;
      }
    }
    counts['merged ranges'] += sheet['!merges']?.length ?? 0;
    counts['column widths'] += (sheet['!cols'] ?? []).filter((c) => c && (c.wpx !== undefined || c.width !== undefined)).length;
    counts['row heights'] += (sheet['!rows'] ?? []).filter((r) => r && (r.hpx !== undefined || r.hpt !== undefined)).length;
    if (sheet['!ref'] && !sheet['!ref'].startsWith('A1')) counts['sheets in place']++;
  }
  counts['defined names'] = workbook.Workbook?.Names?.length ?? 0;
  return counts;
}
