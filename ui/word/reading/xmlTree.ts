/**
 * A small XML tree that remembers where every element sits in the part's text, so a writer can
 * splice an edited element back and keep every other byte. Prefixes are dropped from names: the
 * reader only walks WordprocessingML structure it knows, and treats foreign content as opaque.
 */
export interface XmlNode {
  /** Name without its prefix. */
  readonly name: string;
  /** Name as written, with its prefix. */
  readonly qname: string;
  readonly attrs: Readonly<Record<string, string>>;
  readonly children: XmlNode[];
  /** Text directly inside (entities decoded); only collected for text-bearing elements. */
  text: string;
  /** Offset of `<` of the start tag. */
  readonly start: number;
  /** Offset just past the start tag's `>`. */
  readonly openEnd: number;
  /** Offset just past the end tag (or the self-closing tag). */
  end: number;
}

/** Attributes are parsed when first asked for: most elements are walked past without them. */
class Element implements XmlNode {
  readonly children: XmlNode[] = [];
  text = '';
  end: number;
  private parsed: Record<string, string> | undefined;

  constructor(
    readonly name: string,
    readonly qname: string,
    private readonly source: string,
    private readonly attrStart: number,
    private readonly attrEnd: number,
    readonly start: number,
    readonly openEnd: number,
  ) {
    this.end = openEnd;
  }

  get attrs(): Readonly<Record<string, string>> {
    this.parsed ??= this.attrStart < this.attrEnd ? parseAttributes(this.source.slice(this.attrStart, this.attrEnd)) : {};
    return this.parsed;
  }
}

const ENTITIES: Record<string, string> = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

export function decodeEntities(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);/g, (whole, body: string) => {
    if (body[0] === '#') {
      const code = body[1] === 'x' ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return ENTITIES[body] ?? whole;
  });
}

// Elements whose character content the reader needs; other text (white space between tags) is skipped.
const TEXT_ELEMENTS = new Set(['t', 'delText', 'instrText', 'delInstrText', 'align', 'posOffset']);

const ATTRIBUTE = /([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;

function localName(qname: string): string {
  const colon = qname.indexOf(':');
  return colon < 0 ? qname : qname.slice(colon + 1);
}

function unbalancedQuotes(xml: string, from: number, to: number): boolean {
  const tag = xml.slice(from, to);
  let at = 0;
  for (;;) {
    const double = tag.indexOf('"', at);
    const single = tag.indexOf("'", at);
    if (double < 0 && single < 0) return false;
    const open = double < 0 ? single : single < 0 ? double : Math.min(double, single);
    const close = tag.indexOf(tag[open]!, open + 1);
    if (close < 0) return true;
    at = close + 1;
  }
}

function parseAttributes(source: string): Record<string, string> {
  const attrs: Record<string, string> = {};
  ATTRIBUTE.lastIndex = 0;
  for (let m = ATTRIBUTE.exec(source); m; m = ATTRIBUTE.exec(source)) {
    attrs[localName(m[1]!)] = decodeEntities(m[2] ?? m[3] ?? '');
  }
  return attrs;
}

/**
 * Parses a part a stretch at a time: `advance` goes on for a number of tags, so a long part's first
 * elements can be used before its last are read. Linear in the text; a damaged part (an unclosed
 * tag, a stray end tag) throws, never loops. Nesting depth costs no call stack.
 */
export class XmlTreeParser {
  readonly root: XmlNode;
  private readonly stack: XmlNode[];
  private at = 0;
  done = false;

  constructor(private readonly xml: string) {
    this.root = new Element('#root', '#root', xml, 0, 0, 0, 0);
    this.root.end = xml.length;
    this.stack = [this.root];
  }

  /** The element being read (the root once the part is read). */
  get open(): XmlNode {
    return this.stack[this.stack.length - 1]!;
  }

  /** Reads about `tags` more tags; true once the whole part is read. */
  advance(tags = Infinity): boolean {
    const xml = this.xml;
    const stack = this.stack;
    const length = xml.length;
    let at = this.at;
    for (let n = 0; n < tags && at < length; n++) {
      const lt = xml.indexOf('<', at);
      if (lt < 0) {
        at = length;
        break;
      }
      const top = stack[stack.length - 1]!;
      if (lt > at && TEXT_ELEMENTS.has(top.name)) top.text += decodeEntities(xml.slice(at, lt));
      const next = xml.charCodeAt(lt + 1);
      if (next === 0x3f /* ? */) {
        const close = xml.indexOf('?>', lt);
        if (close < 0) throw new Error('XML 损坏：处理指令未结束');
        at = close + 2;
      } else if (next === 0x21 /* ! */) {
        if (xml.startsWith('<!--', lt)) {
          const close = xml.indexOf('-->', lt);
          if (close < 0) throw new Error('XML 损坏：注释未结束');
          at = close + 3;
        } else if (xml.startsWith('<![CDATA[', lt)) {
          const close = xml.indexOf(']]>', lt);
          if (close < 0) throw new Error('XML 损坏：CDATA 未结束');
          if (TEXT_ELEMENTS.has(top.name)) top.text += xml.slice(lt + 9, close);
          at = close + 3;
        } else {
          const close = xml.indexOf('>', lt);
          if (close < 0) throw new Error('XML 损坏：声明未结束');
          at = close + 1;
        }
      } else if (next === 0x2f /* / */) {
        const close = xml.indexOf('>', lt);
        if (close < 0) throw new Error('XML 损坏：结束标记未完');
        const qname = xml.slice(lt + 2, close).trim();
        if (stack.length < 2 || top.qname !== qname) throw new Error(`XML 损坏：结束标记 ${qname} 不匹配`);
        top.end = close + 1;
        stack.pop();
        at = close + 1;
      } else {
        // A start tag. A quoted attribute value may hold '>': an odd number of quotes before the
        // '>' found means it sits inside a value, so the search goes on past it.
        let close = xml.indexOf('>', lt + 1);
        while (close >= 0 && unbalancedQuotes(xml, lt, close)) close = xml.indexOf('>', close + 1);
        if (close < 0) throw new Error('XML 损坏：开始标记未完');
        const selfClosing = xml.charCodeAt(close - 1) === 0x2f;
        const tagEnd = selfClosing ? close - 1 : close;
        let nameEnd = lt + 1;
        while (nameEnd < tagEnd) {
          const c = xml.charCodeAt(nameEnd);
          if (c === 0x20 || c === 0x0a || c === 0x09 || c === 0x0d) break;
          nameEnd++;
        }
        const qname = xml.slice(lt + 1, nameEnd);
        const node = new Element(localName(qname), qname, xml, nameEnd, tagEnd, lt, close + 1);
        top.children.push(node);
        if (!selfClosing) stack.push(node);
        at = close + 1;
      }
    }
    this.at = at;
    if (at >= length) {
      if (stack.length > 1) throw new Error('XML 损坏：元素未结束');
      this.done = true;
    }
    return this.done;
  }
}

/** Parses a whole part. */
export function parseXmlTree(xml: string): XmlNode {
  const parser = new XmlTreeParser(xml);
  parser.advance();
  return parser.root;
}

export function child(node: XmlNode | undefined, name: string): XmlNode | undefined {
  if (!node) return undefined;
  for (const c of node.children) if (c.name === name) return c;
  return undefined;
}

export function childrenNamed(node: XmlNode | undefined, name: string): XmlNode[] {
  return node ? node.children.filter((c) => c.name === name) : [];
}

/** The first descendant of that name, depth first, without recursion. */
export function descendant(node: XmlNode, name: string): XmlNode | undefined {
  const pending = [...node.children].reverse();
  for (let n = pending.pop(); n; n = pending.pop()) {
    if (n.name === name) return n;
    for (let i = n.children.length - 1; i >= 0; i--) pending.push(n.children[i]!);
  }
  return undefined;
}

export function attr(node: XmlNode | undefined, name: string): string | undefined {
  return node?.attrs[name];
}

export function escapeText(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export function escapeAttribute(text: string): string {
  return escapeText(text).replace(/"/g, '&quot;');
}
