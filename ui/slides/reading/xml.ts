// Open XML parts are read by element local name, whatever the prefix.

const parser = new DOMParser();

/** All descendants (not the element itself) with this local name, in any namespace, in document order. */
export function localElements(root: Element | Document, localName: string): HTMLCollectionOf<Element> {
  return root.getElementsByTagNameNS('*', localName);
}

/** The first descendant with this local name, or null. */
export function firstElement(root: Element | Document | null | undefined, localName: string): Element | null {
  return root ? (localElements(root, localName)[0] ?? null) : null;
}

/** The attribute's number; the fallback when the element or attribute is missing, or the value is 0 or not a number. */
export function numberAttr(element: Element | null | undefined, name: string, fallback = 0): number {
  const raw = element?.getAttribute(name);
  if (raw == null) return fallback;
  const value = Number(raw);
  return value && !Number.isNaN(value) ? value : fallback;
}

/** The attribute's number when it is present and numeric (0 included), else null. */
export function optionalNumber(raw: string | null | undefined): number | null {
  if (raw == null || raw.trim() === '') return null;
  const value = Number(raw);
  return Number.isNaN(value) ? null : value;
}

function parse(text: string): Document | null {
  try {
    return parser.parseFromString(text, 'application/xml');
  } catch {
    return null;
  }
}

const isParserError = (element: Element | null | undefined) => element?.nodeName === 'parsererror';

/** The parsed document, or null when the text is not well-formed XML (it holds a parser error element). */
export function parseXmlOrNull(text: string): Document | null {
  const doc = parse(text);
  return doc && doc.getElementsByTagName('parsererror').length === 0 ? doc : null;
}

/**
 * The parsed document; a part that is not well-formed XML reads as a document without elements.
 * Slide parts are large and searching each whole for an error element costs time per slide, so
 * only the places the parser puts its report are looked at: the root, the root's first child, or
 * anywhere below the HTML root it builds when it could not keep the document's own root.
 */
export function parseXml(text: string): Document {
  const doc = parse(text);
  const root = doc?.documentElement;
  const broken =
    !doc ||
    !root ||
    isParserError(root) ||
    isParserError(root.firstElementChild) ||
    (root.localName === 'html' && doc.getElementsByTagName('parsererror').length > 0);
  return broken ? emptyDocument() : doc;
}

const emptyDocument = () => parser.parseFromString('<empty/>', 'application/xml');
