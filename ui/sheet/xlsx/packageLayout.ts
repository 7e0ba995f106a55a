import { latin1, parseXmlTag, unescapeXml, withoutPrefix, xmlTags } from './codecText';
import { unusual } from './unusual';
import { assertNotUtf16, utf8OfBinary } from './utf8';
import type { ZipPackage } from './zipPackage';

export interface SheetPart {
  name: string;
  path: string;
  /** Parts holding the sheet's notes (plain and threaded), which the codec turns into cells. */
  notes: string[];
}

export interface PackageLayout {
  sheets: SheetPart[];
  /** The shared-string part, when the content types name one that the package holds. */
  sharedStrings?: string;
  /** The styles part and the workbook part. */
  styles?: string;
  workbook: string;
}

const CONTENT_TYPES_NAMESPACE = 'http://schemas.openxmlformats.org/package/2006/content-types';
const WORKBOOK_NAMESPACES = [
  'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
  'http://purl.oclc.org/ooxml/spreadsheetml/main',
  'http://schemas.microsoft.com/office/excel/2006/main',
  'http://schemas.microsoft.com/office/excel/2006/2',
];
const PART_KINDS: Readonly<Record<string, keyof DeclaredParts>> = {
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml': 'workbooks',
  'application/vnd.ms-excel.sheet.macroEnabled.main+xml': 'workbooks',
  'application/vnd.ms-excel.sheet.binary.macroEnabled.main': 'workbooks',
  'application/vnd.ms-excel.addin.macroEnabled.main+xml': 'workbooks',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml': 'workbooks',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml': 'strings',
  'application/vnd.ms-excel.sharedStrings': 'strings',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml': 'styles',
  'application/vnd.ms-excel.styles': 'styles',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml': 'metadata',
  'application/vnd.ms-excel.sheetMetadata': 'metadata',
  'application/vnd.ms-excel.person+xml': 'people',
};
const WORKSHEET_RELATIONSHIPS = [
  'http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet',
  'http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet',
];
const NOTE_RELATIONSHIPS = [
  'http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments',
  'http://schemas.microsoft.com/office/2017/10/relationships/threadedComment',
];

interface DeclaredParts {
  workbooks: (string | undefined)[];
  strings: (string | undefined)[];
  styles: (string | undefined)[];
  metadata: (string | undefined)[];
  people: (string | undefined)[];
}

interface Relationship {
  type: string | undefined;
  target: string;
}

/**
 * Which parts hold the sheets, in workbook order, found as the codec finds them: the workbook
 * named by the content types, its relationships, each sheet's target under "xl/". Packages of
 * other kinds, binary workbooks, sheets other than worksheets, and every
 * lookup that would send the codec down a fallback path are unusual.
 */
export async function packageLayout(pkg: ZipPackage): Promise<PackageLayout> {
  for (const marker of ['META-INF/manifest.xml', 'objectdata.xml', 'Index/Document.iwa']) {
    if (pkg.has(marker)) unusual('a package of another kind');
  }
  if (!pkg.has('[Content_Types].xml')) unusual('no content types');
  const declared = contentTypes(await smallPart(pkg, '[Content_Types].xml'));

  const workbook = declared.workbooks[0];
  if (typeof workbook !== 'string' || workbook.endsWith('bin')) unusual('no XML workbook part');
  // Parts the codec reads without a fallback: a missing one refuses the whole file.
  for (const part of [declared.styles[0], declared.metadata[0], declared.people[0]]) {
    if (part && (part.endsWith('.bin') || !pkg.has(stripFrontSlash(part)))) unusual('a declared part is missing');
  }
  if (declared.styles[0]) checkNumberFormats(await smallPart(pkg, stripFrontSlash(declared.styles[0])));
  if (declared.metadata[0]) checkMetadata(await smallPart(pkg, stripFrontSlash(declared.metadata[0])));
  if (!pkg.has(stripFrontSlash(workbook))) unusual('no workbook part');
  const sheets = workbookSheets(await smallPart(pkg, stripFrontSlash(workbook)));

  const slash = workbook.lastIndexOf('/');
  const relsPath = `${workbook.slice(0, slash + 1)}_rels/${workbook.slice(slash + 1)}.rels`.replace(/^\//, '');
  if (!pkg.has(relsPath)) unusual('no workbook relationships');
  const rels = relationships(await smallPart(pkg, relsPath));

  const parts: SheetPart[] = [];
  for (const sheet of sheets) {
    const rel = rels.get(String(sheet.id)) ?? unusual('a sheet without relationship');
    if (!rel.type || !WORKSHEET_RELATIONSHIPS.includes(rel.type)) unusual('a sheet that is not a worksheet');
    const path = `xl/${rel.target.replace(/[/]?xl\//, '')}`;
    if (!pkg.has(path)) unusual('a sheet part outside the usual place');
    const sheetRels = path.replace(/^(.*)(\/)([^/]*)$/, '$1/_rels/$3.rels');
    const notes: string[] = [];
    if (pkg.has(sheetRels)) {
      for (const r of relationships(await smallPart(pkg, sheetRels)).values()) {
        if (!r.type || !NOTE_RELATIONSHIPS.includes(r.type)) continue;
        const target = resolvePart(path, r.target);
        if (pkg.has(target)) notes.push(target);
      }
    }
    parts.push({ name: sheet.name, path, notes });
  }

  const strings = declared.strings[0];
  if (strings && strings.endsWith('.bin')) unusual('binary shared strings');
  const stringsPath = strings ? stripFrontSlash(strings) : undefined;
  return {
    sheets: parts,
    sharedStrings: stringsPath && pkg.has(stringsPath) ? stringsPath : undefined,
    styles: declared.styles[0] ? stripFrontSlash(declared.styles[0]) : undefined,
    workbook: stripFrontSlash(workbook),
  };
}

/** A small part as the codec holds it: one character per byte. */
async function smallPart(pkg: ZipPackage, path: string): Promise<string> {
  const bytes = await pkg.unpack(path);
  assertNotUtf16(bytes);
  return latin1(bytes);
}

/** A relationship's target, relative to the part that names it, as a package path. */
function resolvePart(from: string, target: string): string {
  if (target.startsWith('/')) return target.slice(1);
  const out = from.split('/').slice(0, -1);
  for (const step of target.split('/')) {
    if (step === '..') out.pop();
    else if (step !== '.' && step !== '') out.push(step);
  }
  return out.join('/');
}

function stripFrontSlash(path: string): string {
  return path.charAt(0) === '/' ? path.slice(1) : path;
}

function contentTypes(text: string): DeclaredParts {
  const parts: DeclaredParts = { workbooks: [], strings: [], styles: [], metadata: [], people: [] };
  let namespace: string | undefined;
  for (const tag of xmlTags(text)) {
    const y = parseXmlTag(tag);
    switch (y[0]!.replace(/<\w*:/, '<')) {
      case '<Types':
        namespace = y[`xmlns${(y[0]!.match(/<(\w+):/) ?? ['', ''])[1]}`];
        break;
      case '<Default':
        if (y.Extension === undefined) unusual('a default content type without extension');
        break;
      case '<Override': {
        const kind = Object.hasOwn(PART_KINDS, y.ContentType ?? '') ? PART_KINDS[y.ContentType!] : undefined;
        if (kind) parts[kind].push(y.PartName);
        break;
      }
    }
  }
  if (namespace !== CONTENT_TYPES_NAMESPACE) unusual('odd content types');
  return parts;
}

function workbookSheets(text: string): { name: string; id: string | undefined }[] {
  let namespaceKey = 'xmlns';
  let namespace: string | undefined;
  const sheets: { name: string; id: string | undefined }[] = [];
  const names = new Set<string>();
  for (const tag of xmlTags(text)) {
    const y = parseXmlTag(tag);
    switch (withoutPrefix(y[0]!)) {
      case '<workbook':
        if (/<\w+:workbook/.test(tag)) namespaceKey = `xmlns${tag.match(/<(\w+):/)![1]}`;
        namespace = y[namespaceKey];
        break;
      case '<sheet': {
        if (y.name === undefined) unusual('a sheet without name');
        const name = unescapeXml(utf8OfBinary(y.name));
        if (names.has(name)) unusual('two sheets of one name');
        names.add(name);
        sheets.push({ name, id: y.id || y.strRelID });
        break;
      }
      case '<definedName':
        if (y.name === undefined) unusual('a defined name without name');
        break;
    }
  }
  if (!namespace || !WORKBOOK_NAMESPACES.includes(namespace)) unusual('an odd workbook namespace');
  return sheets;
}

function relationships(text: string): Map<string, Relationship> {
  const rels = new Map<string, Relationship>();
  for (const tag of xmlTags(text)) {
    const y = parseXmlTag(tag);
    if (y[0] !== '<Relationship') continue;
    if (y.Target === undefined) unusual('a relationship without target');
    rels.set(String(y.Id), { type: y.Type, target: unescapeXml(y.Target) });
  }
  return rels;
}

/** The codec refuses a style sheet whose number format has no code. */
function checkNumberFormats(text: string): void {
  if (text.includes('<!')) unusual('a style sheet with comments');
  const open = /<(?:\w+:)?numFmts\b[^<>]*>/.exec(text);
  if (!open) return;
  const close = /<\/(?:\w+:)?numFmts>/g;
  close.lastIndex = open.index + open[0].length;
  const end = close.exec(text);
  if (!end) return;
  for (const tag of xmlTags(text.slice(open.index, close.lastIndex))) {
    const y = parseXmlTag(tag);
    if (withoutPrefix(y[0]!) === '<numFmt' && y.formatCode === undefined) unusual('a number format without code');
  }
}

/** The codec refuses cell metadata that names a metadata type it has not seen. */
function checkMetadata(text: string): void {
  let types = 0;
  let section = 2;
  for (const tag of xmlTags(text)) {
    const y = parseXmlTag(tag);
    switch (withoutPrefix(y[0]!)) {
      case '<metadataType':
        types++;
        break;
      case '<cellMetadata':
        section = 1;
        break;
      case '<valueMetadata':
        section = 0;
        break;
      case '</cellMetadata>':
      case '</valueMetadata>':
        section = 2;
        break;
      case '<rc': {
        const k = Number(y.t) - 1;
        if (section !== 2 && !(Number.isInteger(k) && k >= 0 && k < types)) unusual('odd cell metadata');
        break;
      }
    }
  }
}
