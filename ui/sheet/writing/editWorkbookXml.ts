import { attributesOf, findElements, spliceText } from '../../ooxml';
import type { CellAddress } from '../cellRange';
import { address } from './editSheetXml';

/** Children of the workbook that follow calcPr, in schema order: calcPr goes before the first of them. */
const AFTER_CALC = new Set(['oleSize', 'customWorkbookViews', 'pivotCaches', 'smartTagPr', 'smartTagTypes', 'webPublishing', 'fileRecoveryPr', 'webPublishObjects', 'extLst']);

/**
 * The workbook part marked for a full recalculation on load, so that spreadsheet programs
 * refresh every formula that depends on an edited cell (only calcPr changes, or is added).
 */
export function withFullCalcOnLoad(xml: string): string {
  const children = findElements(xml, (_, depth) => depth === 1);
  const calc = children.find((e) => e.localName === 'calcPr');
  const root = findElements(xml, (_, depth) => depth === 0)[0];
  if (!root) throw new Error('工作簿部件没有根元素');
  const prefix = root.qname.includes(':') ? `${root.qname.slice(0, root.qname.indexOf(':'))}:` : '';
  if (calc) {
    const tag = xml.slice(calc.start, calc.openEnd);
    const existing = /\sfullCalcOnLoad="[^"]*"/.exec(tag);
    if (existing) {
      if (existing[0] === ' fullCalcOnLoad="1"') return xml;
      const start = calc.start + existing.index;
      return spliceText(xml, [{ start, end: start + existing[0].length, text: ' fullCalcOnLoad="1"' }]);
    }
    const at = calc.start + 1 + calc.qname.length;
    return spliceText(xml, [{ start: at, end: at, text: ' fullCalcOnLoad="1"' }]);
  }
  const next = children.find((e) => AFTER_CALC.has(e.localName));
  const markup = `<${prefix}calcPr fullCalcOnLoad="1"/>`;
  const at = next ? next.start : xml.lastIndexOf('</', root.end - 1);
  return spliceText(xml, [{ start: at, end: at, text: markup }]);
}

/** Sheets of the workbook in order: name, sheetId and relationship id. */
export function workbookSheets(xml: string): { name: string; sheetId: string; rid: string }[] {
  return findElements(xml, (qname, depth) => depth === 2 && qname.slice(qname.indexOf(':') + 1) === 'sheet').map((e) => {
    const attrs = attributesOf(xml, e.start, e.openEnd);
    let rid = '';
    for (const [name, v] of attrs) if (name === 'r:id' || name.endsWith(':id')) rid = v;
    return { name: attrs.get('name') ?? '', sheetId: attrs.get('sheetId') ?? '', rid };
  });
}

/**
 * The calculation chain without the entries of cells whose formulas were replaced (entries name
 * their sheet by id, or take the previous entry's). Undefined when no entry is left.
 */
export function calcChainWithout(xml: string, removed: ReadonlyMap<string, readonly CellAddress[]>): string | undefined {
  const entries = findElements(xml, (qname, depth) => depth === 1 && qname.slice(qname.indexOf(':') + 1) === 'c');
  const gone = new Map<string, Set<string>>();
  for (const [sheetId, cells] of removed) gone.set(sheetId, new Set(cells.map((c) => address(c.r, c.c))));
  let sheet = '';
  const edits = [];
  let kept = 0;
  let keptSheet: string | undefined;
  for (const e of entries) {
    const attrs = attributesOf(xml, e.start, e.openEnd);
    const own = attrs.get('i');
    if (own !== undefined) sheet = own;
    const ref = (attrs.get('r') ?? '').replace(/\$/g, '');
    if (gone.get(sheet)?.has(ref)) {
      edits.push({ start: e.start, end: e.end, text: '' });
      continue;
    }
    // An entry that took its sheet from a removed one gets the sheet written out.
    if (own === undefined && keptSheet !== undefined && keptSheet !== sheet) {
      const at = e.start + 1 + e.qname.length;
      edits.push({ start: at, end: at, text: ` i="${sheet}"` });
    } else if (own === undefined && keptSheet === undefined && sheet !== '') {
      const at = e.start + 1 + e.qname.length;
      edits.push({ start: at, end: at, text: ` i="${sheet}"` });
    }
    keptSheet = sheet;
    kept++;
  }
  if (kept === 0) return undefined;
  return spliceText(xml, edits);
}
