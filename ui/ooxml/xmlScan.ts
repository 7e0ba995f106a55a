import { damaged } from './packageError';

/** Where one element sits in the XML text. */
export interface XmlElementRange {
  readonly qname: string;
  readonly localName: string;
  /** Index of the start tag's '<'. */
  readonly start: number;
  /** Index just after the start tag's '>'. */
  readonly openEnd: number;
  /** Index just after the end tag's '>' (equal to openEnd when self-closing). */
  readonly end: number;
  /** 0 for the root element. */
  readonly depth: number;
  readonly selfClosing: boolean;
}

const LT = 0x3c;
const GT = 0x3e;
const SLASH = 0x2f;
const QUOTE = 0x22;
const APOSTROPHE = 0x27;
const BANG = 0x21;
const QUESTION = 0x3f;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;

function isSpace(c: number): boolean {
  return c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d;
}

function localNameOf(qname: string): string {
  const colon = qname.indexOf(':');
  return colon < 0 ? qname : qname.slice(colon + 1);
}

/**
 * Walks the elements of an XML text without building a tree, in linear time with an explicit
 * stack (deep nesting costs memory, never the call stack). `onOpen` sees each start tag in
 * document order and says whether its range is wanted; `onClose` gets the wanted ranges as they
 * close. Malformed markup (unterminated constructs, mismatched end tags) throws.
 */
function walk(
  xml: string,
  onOpen: (qname: string, depth: number) => boolean,
  onClose: (range: XmlElementRange) => boolean | void,
): void {
  const names: string[] = [];
  const starts: number[] = [];
  const openEnds: number[] = [];
  const wanted: boolean[] = [];
  const length = xml.length;
  let i = xml.indexOf('<');
  while (i >= 0) {
    const next = xml.charCodeAt(i + 1);
    if (next === BANG) {
      i = skipDeclaration(xml, i);
    } else if (next === QUESTION) {
      i = after(xml, '?>', i + 2, 'processing instruction');
    } else if (next === SLASH) {
      const close = xml.indexOf('>', i + 2);
      if (close < 0) damaged(`end tag at ${i} is not closed`);
      const qname = xml.slice(i + 2, close).trimEnd();
      const depth = names.length - 1;
      if (depth < 0 || names[depth] !== qname) damaged(`end tag </${qname}> at ${i} does not match <${names[depth] ?? ''}>`);
      names.pop();
      const start = starts.pop()!;
      const openEnd = openEnds.pop()!;
      const isWanted = wanted.pop()!;
      const end = close + 1;
      if (isWanted && onClose({ qname, localName: localNameOf(qname), start, openEnd, end, depth, selfClosing: false }) === false) return;
      i = end;
    } else {
      let j = i + 1;
      while (j < length) {
        const c = xml.charCodeAt(j);
        if (isSpace(c) || c === GT || c === SLASH) break;
        j++;
      }
      const qname = xml.slice(i + 1, j);
      if (qname.length === 0) damaged(`a '<' without a name at ${i}`);
      // Attribute values may hold '>' and '/', so quoted stretches are skipped whole.
      let last = 0;
      for (;;) {
        if (j >= length) damaged(`start tag <${qname}> at ${i} is not closed`);
        const c = xml.charCodeAt(j);
        if (c === QUOTE || c === APOSTROPHE) {
          const close = xml.indexOf(c === QUOTE ? '"' : "'", j + 1);
          if (close < 0) damaged(`attribute value in <${qname}> at ${i} is not closed`);
          j = close + 1;
          last = c;
          continue;
        }
        if (c === GT) break;
        if (c === LT) damaged(`'<' inside the start tag <${qname}> at ${i}`);
        if (!isSpace(c)) last = c;
        j++;
      }
      const openEnd = j + 1;
      const depth = names.length;
      const isWanted = onOpen(qname, depth);
      if (last === SLASH) {
        const range = { qname, localName: localNameOf(qname), start: i, openEnd, end: openEnd, depth, selfClosing: true };
        if (isWanted && onClose(range) === false) return;
      } else {
        names.push(qname);
        starts.push(i);
        openEnds.push(openEnd);
        wanted.push(isWanted);
      }
      i = openEnd;
    }
    i = xml.indexOf('<', i);
  }
  if (names.length > 0) damaged(`<${names[names.length - 1]}> is not closed at the end of the text`);
}

function after(xml: string, terminator: string, from: number, what: string): number {
  const at = xml.indexOf(terminator, from);
  if (at < 0) damaged(`${what} at ${from} is not closed`);
  return at + terminator.length;
}

/** Comments, CDATA and DOCTYPE (whose internal subset may hold quoted '>' and brackets). */
function skipDeclaration(xml: string, i: number): number {
  if (xml.startsWith('<!--', i)) return after(xml, '-->', i + 4, 'comment');
  if (xml.startsWith('<![CDATA[', i)) return after(xml, ']]>', i + 9, 'CDATA section');
  let brackets = 0;
  for (let j = i + 2; j < xml.length; j++) {
    const c = xml.charCodeAt(j);
    if (c === QUOTE || c === APOSTROPHE) {
      const close = xml.indexOf(c === QUOTE ? '"' : "'", j + 1);
      if (close < 0) break;
      j = close;
    } else if (c === LT && xml.startsWith('<!--', j)) {
      j = after(xml, '-->', j + 4, 'comment') - 1;
    } else if (c === OPEN_BRACKET) brackets++;
    else if (c === CLOSE_BRACKET) brackets--;
    else if (c === GT && brackets <= 0) return j + 1;
  }
  return damaged(`declaration at ${i} is not closed`);
}

/**
 * Calls `visit` for every element as it closes (children before their parent); returning false
 * stops the walk.
 */
export function scanElements(xml: string, visit: (element: XmlElementRange) => boolean | void): void {
  walk(xml, () => true, visit);
}

/** The elements `wanted` picks by name and depth, in document order; the rest cost no memory. */
export function findElements(xml: string, wanted: (qname: string, depth: number) => boolean): XmlElementRange[] {
  const found: XmlElementRange[] = [];
  walk(xml, wanted, (range) => {
    found.push(range);
  });
  return found.sort((a, b) => a.start - b.start);
}

/** The attributes of the start tag at [start, openEnd), by qualified name, values entity-decoded. */
export function attributesOf(xml: string, start: number, openEnd: number): Map<string, string> {
  const attributes = new Map<string, string>();
  let j = start + 1;
  const stop = openEnd - 1;
  while (j < stop && !isSpace(xml.charCodeAt(j)) && xml.charCodeAt(j) !== SLASH) j++;
  for (;;) {
    while (j < stop && (isSpace(xml.charCodeAt(j)) || xml.charCodeAt(j) === SLASH)) j++;
    if (j >= stop) return attributes;
    const nameStart = j;
    while (j < stop && xml.charCodeAt(j) !== 0x3d && !isSpace(xml.charCodeAt(j))) j++;
    const name = xml.slice(nameStart, j);
    while (j < stop && isSpace(xml.charCodeAt(j))) j++;
    if (xml.charCodeAt(j) !== 0x3d) damaged(`attribute ${name} at ${nameStart} has no value`);
    j++;
    while (j < stop && isSpace(xml.charCodeAt(j))) j++;
    const quote = xml.charCodeAt(j);
    if (quote !== QUOTE && quote !== APOSTROPHE) damaged(`attribute ${name} at ${nameStart} is not quoted`);
    const close = xml.indexOf(quote === QUOTE ? '"' : "'", j + 1);
    if (close < 0 || close >= stop) damaged(`attribute ${name} at ${nameStart} is not closed`);
    attributes.set(name, decodeXmlEntities(xml.slice(j + 1, close)));
    j = close + 1;
  }
}

const ENTITY = /&(#x[0-9a-fA-F]+|#[0-9]+|lt|gt|amp|quot|apos);/g;
const NAMED: Record<string, string> = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

/** Replaces the predefined entities and character references; anything else stays as written. */
export function decodeXmlEntities(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(ENTITY, (whole, body: string) => {
    if (body[0] !== '#') return NAMED[body] ?? whole;
    const code = body[1] === 'x' ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
    return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
  });
}

export interface TextEdit {
  readonly start: number;
  readonly end: number;
  readonly text: string;
}

/**
 * The text with each [start, end) replaced by its edit's text. Edits are applied in order of
 * position (insertions at one point keep their given order); overlapping or out-of-range edits
 * throw, since they mean the caller computed its ranges against a different text.
 */
export function spliceText(original: string, edits: readonly TextEdit[]): string {
  const sorted = edits.map((edit, order) => ({ edit, order }));
  sorted.sort((a, b) => a.edit.start - b.edit.start || a.edit.end - b.edit.end || a.order - b.order);
  const pieces: string[] = [];
  let at = 0;
  for (const { edit } of sorted) {
    if (!(edit.start >= at && edit.end >= edit.start && edit.end <= original.length)) {
      throw new RangeError(`edit [${edit.start}, ${edit.end}) overlaps another or lies outside 0..${original.length}`);
    }
    pieces.push(original.slice(at, edit.start), edit.text);
    at = edit.end;
  }
  pieces.push(original.slice(at));
  return pieces.join('');
}

// Controls other than tab, LF and CR, the two non-characters and unpaired surrogates.
const NOT_XML = /[\0-\x08\x0B\x0C\x0E-\x1F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** Drops the characters an XML 1.0 document cannot hold at all (not even as references). */
export function stripInvalidXmlChars(text: string): string {
  return text.replace(NOT_XML, '');
}

export function escapeXmlText(text: string): string {
  return stripInvalidXmlChars(text).replace(/[&<>]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : '&gt;'));
}

const ATTRIBUTE_ESCAPES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&apos;',
  // Written literally, these would be normalised to spaces when read back.
  '\t': '&#9;',
  '\n': '&#10;',
  '\r': '&#13;',
};

export function escapeXmlAttribute(text: string): string {
  return stripInvalidXmlChars(text).replace(/[&<>"'\t\n\r]/g, (c) => ATTRIBUTE_ESCAPES[c]!);
}

/** The text with `markup` added as the root element's last child (a self-closing root is opened up). */
export function appendToRoot(xml: string, markup: string): string {
  const root = findElements(xml, (_, depth) => depth === 0)[0];
  if (!root) damaged('no root element');
  if (root.selfClosing) {
    const open = xml.slice(root.start, root.openEnd).replace(/\s*\/>$/, '>');
    return spliceText(xml, [{ start: root.start, end: root.end, text: `${open}${markup}</${root.qname}>` }]);
  }
  const closeTag = xml.lastIndexOf('</', root.end);
  return spliceText(xml, [{ start: closeTag, end: closeTag, text: markup }]);
}
