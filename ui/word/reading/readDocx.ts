import { ListCounter } from '../layout/listLabels';
import type { Block, Comment, Note, Paragraph, Table, WordDocument } from './model';
import { Numbering } from './numbering';
import { mainDocumentPath, openPackage, relationshipsOf, type PartReader } from './packageAccess';
import type { ThemeFonts } from './properties';
import { readBlockList, type PartContext, type PictureSource } from './readBlocks';
import { pageOf, readSections } from './sections';
import { StyleSheet } from './styles';
import { attr, child, childrenNamed, descendant, parseXmlTree, XmlTreeParser, type XmlNode } from './xmlTree';

const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/';

export { DEFAULT_PAGE } from './sections';

const PICTURE_TYPES: Record<string, string> = {
  png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', webp: 'image/webp',
  svg: 'image/svg+xml', ico: 'image/x-icon',
};
export const VECTOR_PICTURE_LABEL = '图片（EMF/WMF 矢量图，暂不支持预览）';
export const MISSING_PICTURE_LABEL = '图片（文件中缺失）';

export interface ReadOptions {
  /** Makes a URL for picture bytes; absent (tests, read-back) shows pictures as labelled boxes. */
  pictureUrl?: (bytes: Uint8Array, type: string) => string;
}

function themeFontsOf(root: XmlNode | undefined): ThemeFonts {
  if (!root) return {};
  const scheme = descendant(root, 'fontScheme');
  const faces = (which: string) => {
    const font = child(scheme, which);
    const ea = attr(child(font, 'ea'), 'typeface');
    const hans = childrenNamed(font, 'font').find((f) => f.attrs.script === 'Hans')?.attrs.typeface;
    return { latin: attr(child(font, 'latin'), 'typeface') || undefined, eastAsia: ea || hans || undefined };
  };
  const major = faces('majorFont');
  const minor = faces('minorFont');
  return { majorLatin: major.latin, minorLatin: minor.latin, majorEastAsia: major.eastAsia, minorEastAsia: minor.eastAsia };
}

async function parsedPart(pkg: PartReader, path: string | undefined): Promise<XmlNode | undefined> {
  if (!path) return undefined;
  const text = await pkg.text(path);
  return text === undefined ? undefined : parseXmlTree(text);
}

interface Shared {
  pkg: PartReader;
  styles: StyleSheet;
  numbering: Numbering;
  counter: ListCounter;
  options: ReadOptions;
  objectUrls: string[];
}

/** A part's context: its own relationships give its pictures and links. */
async function partContext(shared: Shared, path: string, text: string): Promise<PartContext> {
  const rels = await relationshipsOf(shared.pkg, path);
  const pictures = new Map<string, PictureSource>();
  // Picture bytes are fetched before reading, since the reader itself is synchronous.
  for (const rel of rels.values()) {
    if (!rel.type.endsWith('/image')) continue;
    if (rel.external) {
      pictures.set(rel.id, { label: '图片（链接到外部文件，未加载）' });
      continue;
    }
    const ext = rel.path.slice(rel.path.lastIndexOf('.') + 1).toLowerCase();
    const type = PICTURE_TYPES[ext];
    if (!type) {
      pictures.set(rel.id, { label: ext === 'emf' || ext === 'wmf' ? VECTOR_PICTURE_LABEL : `图片（${ext.toUpperCase()} 格式暂不支持预览）` });
      continue;
    }
    const bytes = shared.options.pictureUrl ? await shared.pkg.bytes(rel.path) : undefined;
    if (bytes && shared.options.pictureUrl) {
      const src = shared.options.pictureUrl(bytes, type);
      shared.objectUrls.push(src);
      pictures.set(rel.id, { src });
    } else {
      pictures.set(rel.id, shared.pkg.has(rel.path) ? {} : { label: MISSING_PICTURE_LABEL });
    }
  }
  return {
    text,
    styles: shared.styles,
    numbering: shared.numbering,
    counter: shared.counter,
    cells: { next: 0 },
    picture: (id) => pictures.get(id) ?? { label: MISSING_PICTURE_LABEL },
    link: (id) => {
      const rel = rels.get(id);
      return rel?.external ? rel.target : undefined;
    },
  };
}

async function readPartBlocks(shared: Shared, path: string | undefined): Promise<Block[]> {
  if (!path) return [];
  const text = await shared.pkg.text(path);
  if (text === undefined) return [];
  const root = parseXmlTree(text);
  const top = root.children.find((c) => c.name === 'hdr' || c.name === 'ftr');
  return top ? readBlockList(await partContext(shared, path, text), top.children) : [];
}

async function readNotes(shared: Shared, path: string | undefined, kind: 'footnote' | 'endnote'): Promise<Note[]> {
  if (!path) return [];
  const text = await shared.pkg.text(path);
  if (text === undefined) return [];
  const root = parseXmlTree(text);
  const ctx = await partContext(shared, path, text);
  const notes: Note[] = [];
  for (const list of root.children) {
    for (const note of childrenNamed(list, kind)) {
      const type = note.attrs.type;
      if (type === 'separator' || type === 'continuationSeparator' || type === 'continuationNotice') continue;
      notes.push({ id: note.attrs.id ?? '', blocks: readBlockList(ctx, note.children) });
    }
  }
  return notes;
}

function plainText(node: XmlNode): string {
  const out: string[] = [];
  const pending = [node];
  for (let n = pending.pop(); n; n = pending.pop()) {
    if (n.name === 't') out.push(n.text);
    else if (n.name === 'p' && out.length) out.push('\n');
    for (let i = n.children.length - 1; i >= 0; i--) pending.push(n.children[i]!);
  }
  return out.join('');
}

async function readComments(pkg: PartReader, path: string | undefined): Promise<Map<string, Comment>> {
  const comments = new Map<string, Comment>();
  const root = await parsedPart(pkg, path);
  for (const list of root?.children ?? []) {
    for (const c of childrenNamed(list, 'comment')) {
      const id = c.attrs.id ?? '';
      comments.set(id, { id, author: c.attrs.author ?? '', text: plainText(c) });
    }
  }
  return comments;
}

/**
 * A package being read: the model with the blocks read so far (its page, header and footer are
 * already there), `readMore` to read further body blocks until a moment, `finish` for the rest.
 */
export interface DocxReading {
  model: WordDocument;
  /** Reads body blocks until `until` (a performance.now() moment) or the body's end; true at the end. */
  readMore(until: number): boolean;
  /** Reads what follows the body (sections, notes) into the model. */
  finish(): Promise<WordDocument>;
}

/** Reads a .docx package into the document model. Throws with a plain message on a damaged package. */
export async function readDocx(bytes: ArrayBuffer | Uint8Array, options: ReadOptions = {}): Promise<WordDocument> {
  const reading = await openDocx(bytes, options);
  reading.readMore(Infinity);
  return reading.finish();
}

/** Body elements read between two looks at the clock, and tags parsed between two looks for whole elements. */
const BLOCKS_PER_LOOK = 16;
const PARSE_TAGS = 2048;

/**
 * The first section's properties, found before the body is parsed: the first `sectPr` of the part
 * (a paragraph's that ends the first section, else the body's own), parsed on its own.
 */
function firstSectionProperties(text: string, from: number): XmlNode | undefined {
  const tag = /<(\/?)(?:[A-Za-z_][\w.-]*:)?sectPr(?=[\s>/])/g;
  tag.lastIndex = from;
  const first = tag.exec(text);
  if (!first || first[1]) return undefined;
  // A section's properties may hold an earlier version of themselves (a tracked change).
  let depth = 0;
  for (let m: RegExpExecArray | null = first; m; m = tag.exec(text)) {
    const selfClosing = !m[1] && text.charCodeAt(text.indexOf('>', m.index) - 1) === 0x2f;
    if (m[1]) depth--;
    else if (!selfClosing) depth++;
    if (depth === 0) {
      const end = m[1] || selfClosing ? text.indexOf('>', m.index) + 1 : -1;
      return parseXmlTree(text.slice(first.index, end)).children[0];
    }
  }
  return undefined;
}

/** Opens a package for reading its body a part at a time, so a long document's first page shows before its last is read. */
export async function openDocx(bytes: ArrayBuffer | Uint8Array, options: ReadOptions = {}): Promise<DocxReading> {
  const pkg = await openPackage(bytes);
  const partPath = await mainDocumentPath(pkg);
  const partText = (await pkg.text(partPath)) ?? '';
  // The body is parsed as it is read: the first screen needs only its first elements.
  const parser = new XmlTreeParser(partText);
  let body: XmlNode | undefined;
  while (!body && !parser.done) {
    parser.advance(64);
    body = child(parser.root.children.find((c) => c.name === 'document'), 'body');
  }
  if (!body) throw new Error('文件已损坏：正文缺少 body 元素');

  const rels = await relationshipsOf(pkg, partPath);
  const target = (type: string) => [...rels.values()].find((r) => r.type === REL + type && !r.external)?.path;
  const theme = themeFontsOf(await parsedPart(pkg, target('theme')));
  const shared: Shared = {
    pkg,
    styles: new StyleSheet(await parsedPart(pkg, target('styles')), theme),
    numbering: new Numbering(await parsedPart(pkg, target('numbering')), theme),
    counter: new ListCounter(),
    options,
    objectUrls: [],
  };
  // Headers and footers count their lists apart from the body's, whose counting runs in reading order.
  const apart: Shared = { ...shared, counter: new ListCounter() };
  const paragraphs: Paragraph[] = [];
  const tables: Table[] = [];
  const blocks: Block[] = [];
  const ctx = { ...(await partContext(shared, partPath, partText)), paragraphs, tables };

  const firstSectPr = firstSectionProperties(partText, body.openEnd);
  const partsRead = new Map<string, Promise<Block[]>>();
  const partBlocks = (relId: string) => {
    const path = rels.get(relId)?.path;
    if (!path) return Promise.resolve(undefined);
    if (!partsRead.has(path)) partsRead.set(path, readPartBlocks(apart, path));
    return partsRead.get(path)!;
  };
  const headerFooter = async (kind: 'headerReference' | 'footerReference') => {
    const refs = childrenNamed(firstSectPr, kind);
    const ref = refs.find((r) => r.attrs.type === 'default') ?? refs[0];
    return (ref?.attrs.id && (await partBlocks(ref.attrs.id))) || [];
  };
  const settings = await parsedPart(pkg, target('settings'));
  const settingsNode = settings?.children.find((c) => c.name === 'settings');
  const evenAndOdd = child(settingsNode, 'evenAndOddHeaders');
  const defaultTab = Number(attr(child(settingsNode, 'defaultTabStop'), 'val'));
  const model: WordDocument = {
    partPath,
    partText,
    blocks,
    paragraphs,
    tables,
    page: pageOf(firstSectPr),
    header: await headerFooter('headerReference'),
    footer: await headerFooter('footerReference'),
    ...(evenAndOdd && !['0', 'false', 'off'].includes(evenAndOdd.attrs.val ?? '') ? { evenAndOddHeaders: true } : {}),
    ...(defaultTab > 0 && defaultTab < 31680 ? { defaultTabTw: defaultTab } : {}),
    footnotes: [],
    endnotes: [],
    comments: await readComments(pkg, target('comments')),
    objectUrls: shared.objectUrls,
    listLevel: (numId, ilvl) => shared.numbering.level(numId, ilvl),
  };
  let next = 0;
  const bodyNode = body;
  const nodes = body.children;
  const readMore = (until: number) => {
    for (;;) {
      // An element is whole once the parser has gone past it: every one but the last before the body closes.
      const whole = parser.done || parser.open === bodyNode ? nodes.length : nodes.length - 1;
      if (next < whole) {
        const end = Math.min(next + BLOCKS_PER_LOOK, whole);
        for (const block of readBlockList(ctx, nodes.slice(next, end))) blocks.push(block);
        next = end;
      } else if (parser.done) return true;
      else parser.advance(PARSE_TAGS);
      if (performance.now() >= until) return parser.done && next >= nodes.length;
    }
  };
  return {
    model,
    readMore,
    async finish() {
      readMore(Infinity);
      const bodySection = child(bodyNode, 'sectPr');
      model.bodyInsertAt = bodySection?.start ?? bodyNode.end - `</${bodyNode.qname}>`.length;
      // Notes are read after the body, so list counters run in the body's order first.
      model.sections = await readSections(blocks, bodySection, partBlocks);
      model.footnotes = await readNotes(shared, target('footnotes'), 'footnote');
      model.endnotes = await readNotes(shared, target('endnotes'), 'endnote');
      return model;
    },
  };
}
