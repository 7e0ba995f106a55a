import { unescapeXml, XML_TAG } from './codecText';
import { utf8OfBinary } from './utf8';

const PLAIN_START = /^\s*<(?:\w+:)?t[^>]*>/;
const PLAIN_END = /<\/(?:\w+:)?t>/;
const RUN = /<(?:\w+:)?r\b[^<>]*>/;
const RUN_TEXT = /<(?:\w+:)?t\b[^<>]*>([^<]*)<\/(?:\w+:)?t>/g;

/**
 * The text of a string item (the content of `<si>` or `<is>`, one character per byte) exactly as
 * the codec reads it: a plain item is its first `<t>`; a rich one joins the `<t>` of its runs,
 * phonetic runs left out. Undefined where the codec gives no text or fails on the item.
 */
export function stringItemText(binary: string): string | undefined {
  if (!binary) return '';
  if (PLAIN_START.test(binary)) {
    return unescapeXml(utf8OfBinary(binary.slice(binary.indexOf('>') + 1).split(PLAIN_END)[0] || ''), true);
  }
  if (RUN.test(binary)) {
    const kept = withoutElements(binary, 'rPh');
    if (kept === undefined) return undefined;
    return unescapeXml(utf8OfBinary((kept.match(RUN_TEXT) ?? []).join('').replace(XML_TAG, '')), true);
  }
  return undefined;
}

/** The text with every `tag` element cut out; undefined when one is never closed. */
function withoutElements(text: string, tag: string): string | undefined {
  const open = new RegExp(`<(?:\\w+:)?${tag}\\b[^<>]*>`, 'g');
  const close = new RegExp(`</(?:\\w+:)?${tag}>`, 'g');
  const kept: string[] = [];
  let from = 0;
  for (let m = open.exec(text); m; m = open.exec(text)) {
    kept.push(text.slice(from, m.index));
    close.lastIndex = open.lastIndex;
    if (!close.exec(text)) return undefined;
    from = close.lastIndex;
    open.lastIndex = close.lastIndex;
  }
  kept.push(text.slice(from));
  return kept.join('');
}
