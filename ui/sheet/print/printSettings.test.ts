import { describe, expect, it } from 'vitest';
import type { DefinedName } from '../reading/sheetLook';
import { definedNames } from '../reading/definedNames';
import { printTagsOf } from '../reading/sheetLayoutXml';
import { loadWorkbook } from '../loadSheets';
import { bufferOf, OWN_READER, worksheet, xlsxPackage } from '../testWorkbooks';
import { UNSLICED } from '../workSlicer';
import { parseArea, sheetPrintSetup } from './printSettings';
import { printSetupOfPackage } from './printSheetView';

const A4 = { width: 210, height: 297 };
const NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const sheet = (inner: string) => `<worksheet xmlns="${NS}">${inner}</worksheet>`;
const workbook = (names: string) => definedNames(`<workbook xmlns="${NS}"><definedNames>${names}</definedNames></workbook>`);

describe('sheetPrintSetup', () => {
  it.each<[string, string, DefinedName[], number, ReturnType<typeof sheetPrintSetup>]>([
    ['nothing set: portrait, no scaling, no header', sheet('<sheetData/>'), [], 0, { settings: { orientation: 'portrait', fitToWidth: false, paper: A4 }, headerRows: 0 }],
    [
      'landscape, fit to one page wide, frozen top two rows',
      sheet(
        '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><sheetViews><sheetView><pane ySplit="2" topLeftCell="A3" state="frozen"/></sheetView></sheetViews>' +
          '<sheetData/><pageSetup orientation="landscape" paperSize="1" fitToWidth="1" fitToHeight="0"/>',
      ),
      [],
      0,
      { settings: { orientation: 'landscape', fitToWidth: true, paper: { width: 215.9, height: 279.4 } }, headerRows: 2 },
    ],
    [
      'fit to page with as many pages across as needed is no fit to width; a split that is not frozen repeats nothing',
      sheet('<sheetPr><pageSetUpPr fitToPage="true"/></sheetPr><sheetViews><sheetView><pane ySplit="600" state="split"/></sheetView></sheetViews><pageSetup fitToWidth="0"/>'),
      [],
      0,
      { settings: { orientation: 'portrait', fitToWidth: false, paper: A4 }, headerRows: 0 },
    ],
    [
      'the print area and print titles of this sheet, not of another',
      sheet('<sheetViews><sheetView><pane ySplit="1" state="frozen"/></sheetView></sheetViews>'),
      workbook(
        '<definedName name="_xlnm.Print_Area" localSheetId="0">Other!$A$1:$B$2</definedName>' +
          `<definedName name="_xlnm.Print_Area" localSheetId="1">'季度 数据'!$B$3:$D$40</definedName>` +
          `<definedName name="_xlnm.Print_Titles" localSheetId="1">'季度 数据'!$1:$3</definedName>`,
      ),
      1,
      { settings: { orientation: 'portrait', fitToWidth: false, paper: A4, printArea: { r0: 2, c0: 1, r1: 39, c1: 3 } }, headerRows: 3 },
    ],
  ])('%s', (_, sheetXml, names, index, expected) => {
    // Whole or as the page-setup tags kept while loading: the same setup.
    expect(sheetPrintSetup(sheetXml, names, index)).toEqual(expected);
    expect(sheetPrintSetup(printTagsOf(sheetXml, ''), names, index)).toEqual(expected);
  });

  it.each([
    ['Sheet1!$A$1:$D$20', { r0: 0, c0: 0, r1: 19, c1: 3 }],
    ['Sheet1!$AA$10:$B$2,Sheet1!$F$1:$F$2', { r0: 1, c0: 1, r1: 9, c1: 26 }],
    ['Sheet1!C5', { r0: 4, c0: 2, r1: 4, c1: 2 }],
    ['Sheet1!#REF!', null],
    ['Sheet1!$A:$C', null],
  ])('parseArea(%s)', (text, expected) => {
    expect(parseArea(text)).toEqual(expected);
  });
});

describe('the setup of a loaded sheet', () => {
  it('is the one its package states, without reading the package again', async () => {
    const xml = worksheet('<row r="1"><c r="A1"><v>1</v></c></row>', { after: '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><pageSetup orientation="landscape" paperSize="11"/>' })
      .replace('<sheetData>', '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><sheetData>');
    const bytes = await xlsxPackage({
      sheets: [{ name: '甲', xml: worksheet('') }, { name: '乙', xml }],
      definedNames: `<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="1">'乙'!$1:$2</definedName></definedNames>`,
    });
    const book = await loadWorkbook(bufferOf(bytes), OWN_READER, UNSLICED);
    const fromPackage = await printSetupOfPackage(bytes, 1);
    expect(fromPackage).toEqual({ settings: { orientation: 'landscape', fitToWidth: true, paper: { width: 148, height: 210 } }, headerRows: 2 });
    expect(sheetPrintSetup(book.sheets[1]!.look!.layout.printTags!, book.look.names ?? [], 1)).toEqual(fromPackage);
  });
});
