import { read, type WorkBook } from '@e965/xlsx';
import JSZip from 'jszip';
import { readFileSync } from 'node:fs';
import path from 'node:path';

/** Bytes of a committed fixture next to this file. */
export function fixtureBytes(name: string): Uint8Array {
  return new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures', name)));
}

const MAIN_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PKG_REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships';

/** A minimal XLSX package, built part by part: one sheet "S" holding numeric `cells`, declaring the range `dimension`. */
export async function xlsxWithDimension(cells: Record<string, number>, dimension: string): Promise<Uint8Array> {
  const rows = new Map<number, string[]>();
  for (const [address, v] of Object.entries(cells)) {
    const row = Number(address.replace(/^[A-Z]+/, ''));
    rows.set(row, [...(rows.get(row) ?? []), `<c r="${address}"><v>${v}</v></c>`]);
  }
  const sheetData = [...rows.entries()]
    .sort(([a], [b]) => a - b)
    .map(([r, cs]) => `<row r="${r}">${cs.join('')}</row>`)
    .join('');
  const zip = new JSZip();
  zip.file(
    '[Content_Types].xml',
    '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '</Types>',
  );
  zip.file('_rels/.rels', relationship('officeDocument', 'xl/workbook.xml'));
  zip.file(
    'xl/workbook.xml',
    `<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="${MAIN_NS}" xmlns:r="${REL_NS}">` +
      '<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
  );
  zip.file('xl/_rels/workbook.xml.rels', relationship('worksheet', 'worksheets/sheet1.xml'));
  zip.file(
    'xl/worksheets/sheet1.xml',
    `<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="${MAIN_NS}">` +
      `<dimension ref="${dimension}"/><sheetData>${sheetData}</sheetData></worksheet>`,
  );
  return zip.generateAsync({ type: 'uint8array' });
}

function relationship(type: string, target: string): string {
  return (
    `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="${PKG_REL_NS}">` +
    `<Relationship Id="rId1" Type="${REL_NS}/${type}" Target="${target}"/></Relationships>`
  );
}

/** Reads saved bytes back with the codec at its defaults. */
export function readBack(bytes: Uint8Array): WorkBook {
  return read(bytes);
}
