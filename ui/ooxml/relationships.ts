import { appendToRoot, attributesOf, escapeXmlAttribute, findElements, spliceText } from './xmlScan';

export const RELATIONSHIPS_TYPE = 'application/vnd.openxmlformats-package.relationships+xml';
const RELATIONSHIPS_NAMESPACE = 'http://schemas.openxmlformats.org/package/2006/relationships';

/** A relationship as written in a .rels part. */
export interface RelationshipEntry {
  readonly id: string;
  readonly type: string;
  readonly target: string;
  readonly external: boolean;
}

export function parseRelationships(text: string): RelationshipEntry[] {
  const entries: RelationshipEntry[] = [];
  for (const element of findElements(text, (qname, depth) => depth === 1 && qname.endsWith('Relationship'))) {
    if (element.localName !== 'Relationship') continue;
    const attributes = attributesOf(text, element.start, element.openEnd);
    const id = attributes.get('Id');
    const type = attributes.get('Type');
    const target = attributes.get('Target');
    if (id === undefined || type === undefined || target === undefined) continue;
    entries.push({ id, type, target, external: attributes.get('TargetMode') === 'External' });
  }
  return entries;
}

/** The first free `rIdN` after the highest number in use. */
export function nextRelationshipId(entries: readonly RelationshipEntry[]): string {
  let highest = 0;
  for (const { id } of entries) {
    const match = /^rId(\d+)$/.exec(id);
    if (match) highest = Math.max(highest, Number(match[1]));
  }
  const taken = new Set(entries.map((entry) => entry.id));
  let next = highest + 1;
  while (taken.has(`rId${next}`)) next++;
  return `rId${next}`;
}

/** The .rels text with one relationship added before the root's end tag (a fresh part when there was none). */
export function withRelationship(text: string | undefined, entry: RelationshipEntry): string {
  const element =
    `<Relationship Id="${escapeXmlAttribute(entry.id)}" Type="${escapeXmlAttribute(entry.type)}" ` +
    `Target="${escapeXmlAttribute(entry.target)}"${entry.external ? ' TargetMode="External"' : ''}/>`;
  if (text === undefined) {
    return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="${RELATIONSHIPS_NAMESPACE}">${element}</Relationships>`;
  }
  return appendToRoot(text, element);
}

/** The .rels text without the relationships whose ids are listed; unchanged text when none is there. */
export function withoutRelationships(text: string, ids: ReadonlySet<string>): string {
  const edits = findElements(text, (qname, depth) => depth === 1 && qname.endsWith('Relationship'))
    .filter((element) => ids.has(attributesOf(text, element.start, element.openEnd).get('Id') ?? ''))
    .map((element) => ({ start: element.start, end: element.end, text: '' }));
  return edits.length === 0 ? text : spliceText(text, edits);
}
