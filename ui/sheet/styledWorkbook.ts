import { sharedStrings, worksheet, xlsxPackage } from './testWorkbooks';

const STYLES =
  '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
  '<numFmts count="2"><numFmt numFmtId="164" formatCode="&quot;¥&quot;#,##0.00"/><numFmt numFmtId="165" formatCode="yyyy\\-mm\\-dd"/></numFmts>' +
  '<fonts count="3"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><color rgb="FFFF0000"/><name val="Calibri"/></font><font><i/><sz val="11"/><name val="Calibri"/></font></fonts>' +
  '<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill></fills>' +
  '<borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>' +
  '<cellXfs count="7"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>' +
  '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>' +
  '<xf numFmtId="10" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>' +
  '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>' +
  '<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1"><alignment horizontal="center"/></xf>' +
  '<xf numFmtId="165" fontId="2" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>' +
  '<xf numFmtId="3" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>' +
  '</cellXfs></styleSheet>';

const SHEET_HEAD =
  '<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>' +
  '<sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="20.7109375" customWidth="1"/><col min="2" max="2" width="12.7109375" customWidth="1"/><col min="3" max="3" width="16.7109375" customWidth="1"/><col min="4" max="4" width="9.140625" hidden="1" customWidth="1"/></cols>';

/**
 * A small workbook as business files hold one: a frozen header row in bold red on yellow,
 * merged across, dates, percentages, currency, thousands separators, booleans, an error, plain
 * and shared formulas with a calculation chain, a hidden column and row, a tall row, a second sheet.
 */
export function styledWorkbook(): Promise<Uint8Array> {
  const rows = [
    '<row r="1" spans="1:5"><c r="A1" s="4" t="s"><v>0</v></c><c r="B1" s="4"/><c r="C1" s="4"/></row>',
    '<row r="2" spans="1:5"><c r="A2" s="1"><v>45351</v></c><c r="B2" s="2"><v>0.1234</v></c><c r="C2" s="3"><v>1234567.891</v></c><c r="D2"><v>7</v></c><c r="E2" t="b"><v>1</v></c></row>',
    '<row r="3" spans="1:5" ht="30" customHeight="1"><c r="A3" s="5"><v>45292</v></c><c r="B3" s="6"><v>1234567</v></c><c r="C3" t="e"><v>#DIV/0!</v></c><c r="E3" t="s"><v>1</v></c></row>',
    '<row r="4" spans="1:5"><c r="A4"><v>1</v></c><c r="B4"><v>2</v></c><c r="C4"><f>SUM(A4:B4)</f><v>3</v></c></row>',
    '<row r="5" spans="1:5" hidden="1"><c r="A5"><v>10</v></c><c r="B5"><v>20</v></c><c r="C5"><f t="shared" ref="C5:C7" si="0">A5+B5</f><v>30</v></c></row>',
    '<row r="6" spans="1:5"><c r="A6"><v>100</v></c><c r="B6"><v>200</v></c><c r="C6"><f t="shared" si="0"/><v>300</v></c></row>',
    '<row r="7" spans="1:5"><c r="A7"><v>1000</v></c><c r="B7"><v>2000</v></c><c r="C7"><f t="shared" si="0"/><v>3000</v></c></row>',
  ].join('');
  const xml = worksheet(rows, { dimension: 'A1:E7', after: '<mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells>' }).replace(
    '<dimension ref="A1:E7"/>',
    `<dimension ref="A1:E7"/>${SHEET_HEAD}`,
  );
  return xlsxPackage({
    sheets: [
      { name: '报表', xml },
      { name: '其他', xml: worksheet('<row r="2"><c r="B2" t="s"><v>2</v></c></row>', { dimension: 'B2' }) },
    ],
    sharedStrings: sharedStrings(['<t>季度报表</t>', '<t>文本</t>', '<t>第二页</t>']),
    parts: {
      'xl/styles.xml': { content: STYLES, type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml' },
      'xl/calcChain.xml': {
        content:
          '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C4" i="1"/><c r="C5"/><c r="C6"/><c r="C7"/></calcChain>',
        type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml',
      },
    },
    workbookRelationships: [['styles', 'styles.xml'], ['sharedStrings', 'sharedStrings.xml'], ['calcChain', 'calcChain.xml']],
  });
}
