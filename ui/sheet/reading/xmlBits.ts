/*
 * Small, tolerant lookups in the XML of styles, workbook and sheet heads: elements by local name
 * (any prefix), their attributes unescaped. Parts read this way are small, or only their edges
 * outside the cell data are searched.
 */

export interface XmlElement {
  attrs: Record<string, string>;
  /** Text between start and end tag; empty for an empty element. */
  inner: string;
}

const ATTRIBUTE = /([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
const ENTITY = /&(?:(amp|lt|gt|quot|apos)|#(\d+)|#x([\da-fA-F]+));/g;
const NAMED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

export function unescapeEntities(text: string): string {
  if (text.indexOf('&') === -1) return text;
  return text.replace(ENTITY, (whole, name: string | undefined, dec: string | undefined, hex: string | undefined) => {
    if (name) return NAMED[name]!;
    const code = dec ? parseInt(dec, 10) : parseInt(hex!, 16);
    return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
  });
}

/** Attributes of a start tag's text, by local name (prefixes dropped, xmlns declarations skipped). */
export function attributesOfTag(tag: string): Record<string, string> {
  const out: Record<string, string> = Object.create(null);
  ATTRIBUTE.lastIndex = 0;
  for (let m = ATTRIBUTE.exec(tag); m; m = ATTRIBUTE.exec(tag)) {
    const name = m[1]!;
    if (name === 'xmlns' || name.startsWith('xmlns:')) continue;
    const colon = name.indexOf(':');
    out[colon === -1 ? name : name.slice(colon + 1)] = unescapeEntities(m[2] ?? m[3] ?? '');
  }
  return out;
}

/** Every element of this local name, in document order (not nested in one of its own name). */
export function elementsNamed(xml: string, localName: string): XmlElement[] {
  const out: XmlElement[] = [];
  const open = new RegExp(`<(?:[\\w.-]+:)?${localName}(?=[\\s/>])([^>]*)>`, 'g');
  for (let m = open.exec(xml); m; m = open.exec(xml)) {
    const tag = m[1]!;
    if (tag.endsWith('/')) {
      out.push({ attrs: attributesOfTag(tag.slice(0, -1)), inner: '' });
      continue;
    }
    const close = new RegExp(`</(?:[\\w.-]+:)?${localName}\\s*>`, 'g');
    close.lastIndex = open.lastIndex;
    const end = close.exec(xml);
    const innerEnd = end ? end.index : xml.length;
    out.push({ attrs: attributesOfTag(tag), inner: xml.slice(open.lastIndex, innerEnd) });
    if (end) open.lastIndex = close.lastIndex;
  }
  return out;
}

export function firstElement(xml: string, localName: string): XmlElement | undefined {
  return elementsNamed(xml, localName)[0];
}

/** An on/off attribute or child (as `<b/>`, `<b val="0"/>`): on unless stated false. */
export function isOn(value: string | undefined): boolean {
  return value === undefined || !(value === '0' || value === 'false' || value === 'off');
}
