import { read, type WorkBook } from '@e965/xlsx';
import JSZip from 'jszip';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { SheetData } from './cellValue';
import { loadSheets, type CellReader } from './loadSheets';
import { UNSLICED } from './workSlicer';
import { readPackageCells } from './xlsx/readPackage';
import { UnusualWorkbook } from './xlsx/unusual';

/** Bytes of a committed fixture next to this file. */
export function fixtureBytes(name: string): Uint8Array {
  return new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures', name)));
}

export function bufferOf(bytes: Uint8Array): ArrayBuffer {
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

/** The page's own reader, run in this thread; an unusual package is left to the codec, any other error fails the test. */
export const OWN_READER: CellReader = (bytes) =>
  readPackageCells(bytes).catch((error: unknown) => {
    if (error instanceof UnusualWorkbook) return undefined;
    throw error;
  });

/** Every file read by the workbook codec alone. */
export const CODEC_ONLY: CellReader = () => Promise.resolve(undefined);

/** The sheets the view shows for these bytes. */
export function sheetsFor(bytes: Uint8Array, reader: CellReader = OWN_READER): Promise<SheetData[]> {
  // A refused file compares by its message, as one sheet holding it.
  return loadSheets(bufferOf(bytes), reader, UNSLICED).catch((error: unknown) => [
    { name: 'Sheet1', rows: [[`解析失败：${error instanceof Error ? error.message : String(error)}`]] },
  ]);
}

/** Why the page's own reader leaves a package to the codec; undefined when it reads it. */
export async function reasonLeft(bytes: Uint8Array): Promise<string | undefined> {
  try {
    await readPackageCells(bytes.slice());
    return undefined;
  } catch (error) {
    if (error instanceof UnusualWorkbook) return error.message;
    throw error;
  }
}

const MAIN_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PKG_REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships';
const CT_NS = 'http://schemas.openxmlformats.org/package/2006/content-types';
const XML_DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

export interface SheetContent {
  name: string;
  /** The whole worksheet part. */
  xml: string;
  /** The sheet's relationships part, when it has one. */
  rels?: string;
}

export interface PackageContent {
  sheets: SheetContent[];
  /** The whole shared-string part, when there is one. */
  sharedStrings?: string;
  /** Attributes of `<workbookPr>`, as in `date1904="1"`. */
  workbookPr?: string;
  /** The `<definedNames>` element, whole. */
  definedNames?: string;
  /** Further parts by path, with their content types (undefined: none declared). */
  parts?: Record<string, { content: string | Uint8Array; type?: string }>;
  compression?: 'STORE' | 'DEFLATE';
  /** Further relationships of the workbook (type after the relationships namespace, target), after the sheets'. */
  workbookRelationships?: [type: string, target: string][];
}

/** An XLSX package built part by part, each part exactly as given. */
export async function xlsxPackage(content: PackageContent): Promise<Uint8Array> {
  const zip = new JSZip();
  const overrides = [
    ['/xl/workbook.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml'],
    ...content.sheets.map((_, i) => [`/xl/worksheets/sheet${i + 1}.xml`, 'application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml']),
  ];
  if (content.sharedStrings !== undefined) {
    overrides.push(['/xl/sharedStrings.xml', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml']);
    zip.file('xl/sharedStrings.xml', content.sharedStrings);
  }
  for (const [part, { content: data, type }] of Object.entries(content.parts ?? {})) {
    zip.file(part, data);
    if (type) overrides.push([`/${part}`, type]);
  }
  zip.file(
    '[Content_Types].xml',
    `${XML_DECLARATION}<Types xmlns="${CT_NS}">` +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      overrides.map(([part, type]) => `<Override PartName="${part}" ContentType="${type}"/>`).join('') +
      '</Types>',
  );
  zip.file('_rels/.rels', relationships([['officeDocument', 'xl/workbook.xml']]));
  zip.file(
    'xl/workbook.xml',
    `${XML_DECLARATION}<workbook xmlns="${MAIN_NS}" xmlns:r="${REL_NS}">` +
      (content.workbookPr ? `<workbookPr ${content.workbookPr}/>` : '') +
      `<sheets>${content.sheets.map((s, i) => `<sheet name="${escapeXml(s.name)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('')}</sheets>${content.definedNames ?? ''}</workbook>`,
  );
  zip.file(
    'xl/_rels/workbook.xml.rels',
    relationships([...content.sheets.map((_, i): [string, string] => ['worksheet', `worksheets/sheet${i + 1}.xml`]), ...(content.workbookRelationships ?? [])]),
  );
  content.sheets.forEach((sheet, i) => {
    zip.file(`xl/worksheets/sheet${i + 1}.xml`, sheet.xml);
    if (sheet.rels) zip.file(`xl/worksheets/_rels/sheet${i + 1}.xml.rels`, sheet.rels);
  });
  return zip.generateAsync({ type: 'uint8array', compression: content.compression ?? 'DEFLATE' });
}

/** A worksheet part around its cell data, with an optional dimension and parts after the data. */
export function worksheet(sheetData: string, options: { dimension?: string; after?: string } = {}): string {
  return (
    `${XML_DECLARATION}<worksheet xmlns="${MAIN_NS}" xmlns:r="${REL_NS}">` +
    (options.dimension === undefined ? '' : `<dimension ref="${options.dimension}"/>`) +
    `<sheetData>${sheetData}</sheetData>${options.after ?? ''}</worksheet>`
  );
}

/** A shared-string part holding these items (the content of each `<si>`). */
export function sharedStrings(items: string[]): string {
  return `${XML_DECLARATION}<sst xmlns="${MAIN_NS}" count="${items.length}" uniqueCount="${items.length}">${items.map((i) => `<si>${i}</si>`).join('')}</sst>`;
}

export function relationships(rels: [type: string, target: string][]): string {
  return (
    `${XML_DECLARATION}<Relationships xmlns="${PKG_REL_NS}">` +
    rels.map(([type, target], i) => `<Relationship Id="rId${i + 1}" Type="${REL_NS}/${type}" Target="${target}"/>`).join('') +
    '</Relationships>'
  );
}

export function escapeXml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** A minimal XLSX package: one sheet "S" holding numeric `cells`, declaring the range `dimension`. */
export function xlsxWithDimension(cells: Record<string, number>, dimension: string): Promise<Uint8Array> {
  const rows = new Map<number, string[]>();
  for (const [address, v] of Object.entries(cells)) {
    const row = Number(address.replace(/^[A-Z]+/, ''));
    rows.set(row, [...(rows.get(row) ?? []), `<c r="${address}"><v>${v}</v></c>`]);
  }
  const sheetData = [...rows.entries()]
    .sort(([a], [b]) => a - b)
    .map(([r, cs]) => `<row r="${r}">${cs.join('')}</row>`)
    .join('');
  return xlsxPackage({ sheets: [{ name: 'S', xml: worksheet(sheetData, { dimension }) }] });
}

/** Reads saved bytes back with the codec at its defaults. */
export function readBack(bytes: Uint8Array): WorkBook {
  return read(bytes);
}
