import { OoxmlPackage } from '../../ooxml';
import type { CellAddress } from '../cellRange';
import { calcChainWithout, withFullCalcOnLoad, workbookSheets } from './editWorkbookXml';
import { editSheetXml, type CellEdit } from './editSheetXml';
import { withColumnWidths } from './editColumnWidths';
import { StyleAdditions } from './editStylesXml';

const CALC_CHAIN = /\/relationships\/calcChain$/;
const STYLES = /\/relationships\/styles$/;

/**
 * The opened package with the edits written in: the edited sheets' parts (only the edited
 * cells, and the columns the view widened at their widths), the calculation chain without the
 * replaced formulas, the workbook marked for a full recalculation. Every other entry is written
 * back byte for byte.
 */
export async function saveXlsxInPlace(
  original: Uint8Array,
  edits: readonly (readonly CellEdit[])[],
  widths: readonly (ReadonlyMap<number, number> | undefined)[] = [],
): Promise<Uint8Array> {
  const pkg = await OoxmlPackage.open(original);
  const workbookPath = (await pkg.mainDocumentPath()) ?? 'xl/workbook.xml';
  const workbookXml = await pkg.text(workbookPath);
  const sheets = workbookSheets(workbookXml);
  const removed = new Map<string, CellAddress[]>();
  let any = false;
  // Typed dates and percentages take cell formats of their own, added to the styles part.
  const stylesRel = edits.some((sheet) => sheet.some((e) => e.format !== undefined))
    ? (await pkg.relationships(workbookPath)).find((rel) => STYLES.test(rel.type) && rel.path && pkg.has(rel.path))
    : undefined;
  const styles = stylesRel?.path ? new StyleAdditions(await pkg.text(stylesRel.path)) : undefined;
  for (let k = 0; k < sheets.length; k++) {
    const sheetEdits = edits[k] ?? [];
    const sheetWidths = widths[k];
    if (sheetEdits.length === 0 && !sheetWidths?.size) continue;
    const path = await pkg.relatedPath(workbookPath, sheets[k]!.rid);
    if (!path || !pkg.has(path)) throw new Error(`找不到工作表「${sheets[k]!.name}」的部件`);
    const edited = editSheetXml(await pkg.text(path), sheetEdits, styles && ((base, format) => styles.styleFor(base, format)));
    pkg.replace(path, sheetWidths?.size ? withColumnWidths(edited.xml, sheetWidths) : edited.xml);
    if (edited.formulasRemoved.length) removed.set(sheets[k]!.sheetId, edited.formulasRemoved);
    any = true;
  }
  if (!any) return original;
  if (removed.size) {
    const chain = (await pkg.relationships(workbookPath)).find((rel) => CALC_CHAIN.test(rel.type) && rel.path && pkg.has(rel.path));
    if (chain?.path) {
      const kept = calcChainWithout(await pkg.text(chain.path), removed);
      // An empty chain goes with its relationship and content type (the package drops both with the part).
      if (kept === undefined) pkg.remove(chain.path);
      else pkg.replace(chain.path, kept);
    }
  }
  if (styles && stylesRel?.path) {
    const xml = styles.xml();
    if (xml !== (await pkg.text(stylesRel.path))) pkg.replace(stylesRel.path, xml);
  }
  pkg.replace(workbookPath, withFullCalcOnLoad(workbookXml));
  return pkg.save();
}
