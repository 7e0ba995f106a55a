/**
 * How the workbook codec turns XML text into values, reproduced so that this reader gives exactly
 * its values. Its ways are not an XML parser's: numeric references are cut to 16 bits, "_xHHHH_"
 * escapes are undone after the entities, an entity it does not know (matched without regard to
 * case) becomes U+0000, and texts of cells fold CR LF into LF. Texts holding CDATA sections never
 * reach these functions: the reader leaves such files to the codec.
 */

const ENTITIES: Readonly<Record<string, string>> = { '&quot;': '"', '&apos;': "'", '&gt;': '>', '&lt;': '<', '&amp;': '&' };
const ENTITY = /&(?:quot|apos|gt|lt|amp|#x?([\da-fA-F]+));/gi;
const CODE_ESCAPE = /_x([\da-fA-F]{4})_/gi;

/** Whether `unescapeXml` could change the text at all. */
export function mayNeedUnescape(text: string): boolean {
  return text.indexOf('&') !== -1 || text.indexOf('_') !== -1;
}

/** The codec's unescaping; `folded` also turns CR LF into LF, as it does for the texts of cells. */
export function unescapeXml(text: string, folded = false): string {
  const out = text
    .replace(ENTITY, (whole: string, code: string) =>
      ENTITIES[whole] || String.fromCharCode(parseInt(code, whole.indexOf('x') > -1 ? 16 : 10)) || whole,
    )
    .replace(CODE_ESCAPE, (_whole: string, code: string) => String.fromCharCode(parseInt(code, 16)));
  return folded ? out.replace(/\r\n/g, '\n') : out;
}

/** One element start tag as the codec's regular expressions find it. */
export const XML_TAG = /<[/?]?[a-zA-Z0-9:_-]+(?:\s+[^"\s?<>/]+\s*=\s*(?:"[^"]*"|'[^']*'|[^'"<>\s=]+))*\s*[/?]?>/gm;
const ATTRIBUTE = /\s([^"\s?>/]+)\s*=\s*((?:")([^"]*)(?:")|(?:')([^']*)(?:')|([^'">\s]+))/g;

/**
 * The attributes of a start tag as the codec reads them: prefixes dropped (an "xmlns:" prefix
 * kept as "xmlns" + name), a name cut at an inner underscore, each also under its lower-case
 * name, the later of two equal names winning, values raw (not unescaped). Key "0" holds the
 * element name with its "<".
 */
export function parseXmlTag(tag: string): Record<string, string> {
  const z: Record<string, string> = Object.create(null);
  let end = 0;
  for (; end !== tag.length; ++end) {
    const c = tag.charCodeAt(end);
    if (c === 32 || c === 10 || c === 13) break;
  }
  z[0] = tag.slice(0, end);
  if (end === tag.length) return z;
  for (const match of tag.match(ATTRIBUTE) ?? []) {
    const cc = match.slice(1);
    let c = 0;
    for (; c !== cc.length; ++c) if (cc.charCodeAt(c) === 61) break;
    let q = cc.slice(0, c).trim();
    while (cc.charCodeAt(c + 1) === 32) ++c;
    const quote = cc.charCodeAt(c + 1);
    const quoted = quote === 34 || quote === 39 ? 1 : 0;
    const v = cc.slice(c + 1 + quoted, cc.length - quoted);
    const colon = q.indexOf(':');
    if (colon === -1) {
      if (q.indexOf('_') > 0) q = q.slice(0, q.indexOf('_'));
      z[q] = v;
      z[q.toLowerCase()] = v;
    } else {
      const k = (colon === 5 && q.slice(0, 5) === 'xmlns' ? 'xmlns' : '') + q.slice(colon + 1);
      if (z[k] && q.slice(colon - 3, colon) === 'ext') continue;
      z[k] = v;
      z[k.toLowerCase()] = v;
    }
  }
  return z;
}

/** Every start tag of a small part, in order. */
export function xmlTags(text: string): string[] {
  return text.match(XML_TAG) ?? [];
}

/** An element name without its prefix: "<x:sheet" → "<sheet". */
export function withoutPrefix(name: string): string {
  return name.replace(/<(\/?)\w+:/, '<$1');
}

/** Bytes as the codec holds parts: one character per byte. */
export function latin1(bytes: Uint8Array, start = 0, end = bytes.length): string {
  const CHUNK = 8192;
  if (end - start <= CHUNK) return String.fromCharCode.apply(null, bytes.subarray(start, end) as unknown as number[]);
  const parts: string[] = [];
  for (let at = start; at < end; at += CHUNK) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(at, Math.min(end, at + CHUNK)) as unknown as number[]));
  }
  return parts.join('');
}
