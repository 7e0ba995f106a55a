import type { DefinedName } from './sheetLook';
import { elementsNamed, unescapeEntities } from './xmlBits';

/** The workbook's defined names; a name scoped to a sheet carries the sheet's index. */
export function definedNames(workbookXml: string): DefinedName[] {
  return elementsNamed(workbookXml, 'definedName').flatMap(({ attrs, inner }) => {
    const sheet = attrs.localSheetId === undefined ? undefined : Number(attrs.localSheetId);
    if (!attrs.name || (sheet !== undefined && !Number.isInteger(sheet))) return [];
    return [{ name: attrs.name, formula: unescapeEntities(inner), ...(sheet === undefined ? {} : { sheet }) }];
  });
}
