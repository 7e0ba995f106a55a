import { describe, expect, it } from 'vitest';
import { PackageError } from './packageError';
import {
  appendToRoot,
  attributesOf,
  escapeXmlAttribute,
  escapeXmlText,
  findElements,
  scanElements,
  spliceText,
  stripInvalidXmlChars,
  type XmlElementRange,
} from './xmlScan';

function all(xml: string): XmlElementRange[] {
  const found: XmlElementRange[] = [];
  scanElements(xml, (element) => {
    found.push(element);
  });
  return found.sort((a, b) => a.start - b.start);
}

/** Each element's source text, name and depth, in document order. */
function outline(xml: string): string[] {
  return all(xml).map((e) => `${e.depth}:${e.qname}${e.selfClosing ? '/' : ''} ${xml.slice(e.start, e.end)}`);
}

describe('scanning elements', () => {
  const cases: Array<[string, string, string[]]> = [
    [
      'comments, CDATA and processing instructions hide their markup',
      '<?xml version="1.0"?><!-- <x> --><a><?pi <b>?><![CDATA[<c></d>]]><e/></a>',
      ['0:a <a><?pi <b>?><![CDATA[<c></d>]]><e/></a>', '1:e/ <e/>'],
    ],
    [
      "'>' and '/' inside quoted attribute values",
      `<a x="1>2" y='/>'><b z="a/b"/><c q=">"></c></a>`,
      [`0:a <a x="1>2" y='/>'><b z="a/b"/><c q=">"></c></a>`, '1:b/ <b z="a/b"/>', '1:c <c q=">"></c>'],
    ],
    [
      'nested elements of one name close in the right order',
      '<w:tbl><w:tc><w:tbl><w:tc>x</w:tc></w:tbl></w:tc></w:tbl>',
      [
        '0:w:tbl <w:tbl><w:tc><w:tbl><w:tc>x</w:tc></w:tbl></w:tc></w:tbl>',
        '1:w:tc <w:tc><w:tbl><w:tc>x</w:tc></w:tbl></w:tc>',
        '2:w:tbl <w:tbl><w:tc>x</w:tc></w:tbl>',
        '3:w:tc <w:tc>x</w:tc>',
      ],
    ],
    [
      'a DOCTYPE whose internal subset holds quoted ">" and brackets',
      '<!DOCTYPE a [<!ENTITY e "]>"><!-- ] > -->]><a\n  b = "1"\n/>',
      ['0:a/ <a\n  b = "1"\n/>'],
    ],
    ['end tags with trailing spaces', '<a ><b></b ></a\n>', ['0:a <a ><b></b ></a\n>', '1:b <b></b >']],
  ];
  it.each(cases)('%s', (_, xml, expected) => {
    expect(outline(xml)).toEqual(expected);
  });

  it('gives local names, open ends and stops when asked', () => {
    const xml = '<w:p><w:r><w:t xml:space="preserve"> a </w:t></w:r><w:r/></w:p>';
    const [text] = findElements(xml, (qname) => qname === 'w:t');
    expect(text).toMatchObject({ localName: 't', depth: 2 });
    expect(xml.slice(text!.openEnd, text!.end)).toBe(' a </w:t>');
    const seen: string[] = [];
    scanElements(xml, (element) => {
      seen.push(element.qname);
      return element.qname !== 'w:r';
    });
    expect(seen).toEqual(['w:t', 'w:r']);
  });

  it.each([
    ['unclosed element', '<a><b></b>'],
    ['mismatched end tag', '<a><b></a></b>'],
    ['unclosed attribute value', '<a x="1></a>'],
    ['unclosed comment', '<a><!-- x </a>'],
    ['unclosed CDATA', '<a><![CDATA[ x </a>'],
    ['end tag with no start', '</a>'],
  ])('refuses %s', (_, xml) => {
    expect(() => scanElements(xml, () => undefined)).toThrow(PackageError);
  });

  it('walks very deep nesting without recursion', () => {
    const depth = 200_000;
    const xml = '<a>'.repeat(depth) + '</a>'.repeat(depth);
    let deepest = 0;
    scanElements(xml, (element) => {
      deepest = Math.max(deepest, element.depth);
    });
    expect(deepest).toBe(depth - 1);
  });
});

describe('attributes and edits', () => {
  it('reads attribute values decoded, with prefixes and either quote', () => {
    const xml = `<w:p w:rsidR="00A1" xmlns:w='urn:x' title="a &amp; b &lt;&#x4E2D;&#25991;&gt; &quot;q&quot; &bogus;" e=""/>`;
    const [p] = findElements(xml, () => true);
    expect(Object.fromEntries(attributesOf(xml, p!.start, p!.openEnd))).toEqual({
      'w:rsidR': '00A1',
      'xmlns:w': 'urn:x',
      title: 'a & b <中文> "q" &bogus;',
      e: '',
    });
  });

  it('splices edits given in any order and refuses overlapping ones', () => {
    const text = '0123456789';
    expect(spliceText(text, [{ start: 8, end: 9, text: 'X' }, { start: 2, end: 2, text: 'a' }, { start: 2, end: 2, text: 'b' }, { start: 2, end: 4, text: '' }])).toBe(
      '01ab4567X9',
    );
    expect(() => spliceText(text, [{ start: 1, end: 5, text: '' }, { start: 4, end: 6, text: '' }])).toThrow(RangeError);
    expect(() => spliceText(text, [{ start: 5, end: 11, text: '' }])).toThrow(RangeError);
  });

  it('escapes for text and attributes and drops characters XML cannot hold', () => {
    expect(escapeXmlText('a<b & c>d "e"\u0001\uFFFE\uD800x😀')).toBe('a&lt;b &amp; c&gt;d "e"x😀');
    expect(escapeXmlAttribute(`"1" & '2'\t\n\r<`)).toBe('&quot;1&quot; &amp; &apos;2&apos;&#9;&#10;&#13;&lt;');
    expect(stripInvalidXmlChars('\u0000a\u000Bb\u000C\tc\uDC00')).toBe('ab\tc');
  });

  it('appends a child to a root, opening a self-closing one', () => {
    expect(appendToRoot('<?xml version="1.0"?>\n<Types xmlns="u"><a/></Types>\n', '<b/>')).toBe('<?xml version="1.0"?>\n<Types xmlns="u"><a/><b/></Types>\n');
    expect(appendToRoot('<Types xmlns="u" />', '<b/>')).toBe('<Types xmlns="u"><b/></Types>');
  });
});
