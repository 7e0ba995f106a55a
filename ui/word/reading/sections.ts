import type { Block, HeaderFooterSet, PageSetup, Paragraph, Section } from './model';
import { attr, child, childrenNamed, parseXmlTree, type XmlNode } from './xmlTree';

// A4 with Word's default margins, for a document that states no page.
export const DEFAULT_PAGE: PageSetup = {
  widthTw: 11906,
  heightTw: 16838,
  marginTopTw: 1440,
  marginBottomTw: 1440,
  marginLeftTw: 1800,
  marginRightTw: 1800,
  headerTw: 851,
  footerTw: 992,
};

function twips(value: string | undefined, fallback: number): number {
  const v = Number(value);
  return value !== undefined && Number.isFinite(v) ? Math.abs(v) : fallback;
}

/** The page of a section's properties; sizes and margins held to what a sheet can carry. */
export function pageOf(sectPr: XmlNode | undefined): PageSetup {
  const size = child(sectPr, 'pgSz');
  const margin = child(sectPr, 'pgMar');
  const widthTw = Math.min(Math.max(twips(size?.attrs.w, DEFAULT_PAGE.widthTw), 1440), 31680);
  const heightTw = Math.min(Math.max(twips(size?.attrs.h, DEFAULT_PAGE.heightTw), 1440), 31680);
  const top = Math.min(twips(margin?.attrs.top, DEFAULT_PAGE.marginTopTw), heightTw / 3);
  const bottom = Math.min(twips(margin?.attrs.bottom, DEFAULT_PAGE.marginBottomTw), heightTw / 3);
  return {
    widthTw,
    heightTw,
    marginTopTw: top,
    marginBottomTw: bottom,
    marginLeftTw: Math.min(twips(margin?.attrs.left, DEFAULT_PAGE.marginLeftTw), widthTw / 3),
    marginRightTw: Math.min(twips(margin?.attrs.right, DEFAULT_PAGE.marginRightTw), widthTw / 3),
    headerTw: Math.min(twips(margin?.attrs.header, DEFAULT_PAGE.headerTw!), top),
    footerTw: Math.min(twips(margin?.attrs.footer, DEFAULT_PAGE.footerTw!), bottom),
  };
}

/** The section properties a paragraph's own properties hold, if it ends a section. */
export function sectPrOf(paragraph: Paragraph): XmlNode | undefined {
  const pPr = paragraph.pPrXml ? parseXmlTree(paragraph.pPrXml).children[0] : undefined;
  return child(pPr, 'sectPr');
}

const STARTS = new Set<Section['start']>(['nextPage', 'continuous', 'evenPage', 'oddPage', 'nextColumn']);
const KINDS = ['default', 'first', 'even'] as const;

function onOff(node: XmlNode | undefined): boolean {
  return !!node && !['0', 'false', 'off'].includes(node.attrs.val ?? '');
}

/** Reads a header or footer part by its relationship id; each part is read once. */
export type PartBlocks = (relId: string) => Promise<Block[] | undefined>;

async function headerFooterSet(sectPr: XmlNode | undefined, kind: 'headerReference' | 'footerReference', before: HeaderFooterSet, read: PartBlocks): Promise<HeaderFooterSet> {
  const set: HeaderFooterSet = { ...before };
  for (const ref of childrenNamed(sectPr, kind)) {
    const type = (KINDS as readonly string[]).includes(ref.attrs.type ?? 'default') ? ((ref.attrs.type ?? 'default') as (typeof KINDS)[number]) : undefined;
    const id = ref.attrs.id;
    if (type && id) set[type] = (await read(id)) ?? [];
  }
  return set;
}

/**
 * The body's sections: each paragraph that holds section properties ends one, and the body's own
 * properties describe the last. A section names only the headers it changes; the others carry on.
 */
export async function readSections(blocks: readonly Block[], bodySectPr: XmlNode | undefined, read: PartBlocks): Promise<Section[]> {
  const sections: Section[] = [];
  let headers: HeaderFooterSet = {};
  let footers: HeaderFooterSet = {};
  const add = async (sectPr: XmlNode | undefined, endBlock: number, endParagraphId?: number) => {
    headers = await headerFooterSet(sectPr, 'headerReference', headers, read);
    footers = await headerFooterSet(sectPr, 'footerReference', footers, read);
    const type = attr(child(sectPr, 'type'), 'val') as Section['start'] | undefined;
    const cols = child(sectPr, 'cols');
    const count = Math.min(Math.max(Number(cols?.attrs.num) || 1, 1), 16);
    const start = Number(attr(child(sectPr, 'pgNumType'), 'start'));
    sections.push({
      endBlock,
      ...(endParagraphId !== undefined ? { endParagraphId } : {}),
      start: type && STARTS.has(type) ? type : 'nextPage',
      page: pageOf(sectPr),
      titlePage: onOff(child(sectPr, 'titlePg')),
      headers,
      footers,
      ...(count > 1 ? { columns: { count, spaceTw: twips(cols?.attrs.space, 720), separator: ['1', 'true', 'on'].includes(cols?.attrs.sep ?? '') } } : {}),
      ...(Number.isFinite(start) && child(sectPr, 'pgNumType')?.attrs.start !== undefined ? { pageNumberStart: start } : {}),
    });
  };
  for (let i = 0; i < blocks.length; i++) {
    const block = blocks[i]!;
    if (block.kind === 'p' && block.sectionEnd && block.cellId === undefined) await add(sectPrOf(block), i + 1, block.id);
  }
  await add(bodySectPr, blocks.length);
  return sections;
}
