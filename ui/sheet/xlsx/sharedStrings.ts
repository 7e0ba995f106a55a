import type { SharedTexts } from '../workbookCells';
import { latin1, unescapeXml } from './codecText';
import { partText } from './partText';
import { stringItemText } from './stringItem';
import { TextTableBuilder } from './textTable';

const SST_OPEN = /<(?:\w+:)?sst\b[^<>]*>/;
const ITEM_OPEN = /<(?:\w+:)?(?:si|sstItem)>/g;
const PREFIXED_SST = /^\w+:sst$/;
const encoder = new TextEncoder();

const LT = 60;
const GT = 62;
const SLASH = 47;

/**
 * Reads the shared-string part as the codec does: the text between `<sst>` and the first
 * `</sst>`, cut at every `</si>`; the piece after the last one is an item too (empty when it is
 * only white space). Items in the common shape are kept as slices of the decoded part.
 */
export function readSharedStrings(bytes: Uint8Array): SharedTexts {
  const texts = new TextTableBuilder();
  const text = partText(bytes);
  const open = SST_OPEN.exec(text);
  if (!open) return NO_ITEMS;
  const source = texts.addSource(text);
  let usable = true;
  let count = 0;
  const item = (from: number, end: number) => {
    count++;
    if (plainItem(text, from, end, source, texts)) return;
    const read = stringItemText(latin1(encoder.encode(text.slice(from, end))).replace(ITEM_OPEN, '').trim());
    if (read === undefined) usable = false;
    texts.addText(read ?? '');
  };
  // One pass over the markup: items end at each `</si>`, the table at the first `</sst>`.
  const n = text.length;
  let from = open.index + open[0].length;
  for (let i = from; ; ) {
    if (i === from) {
      const next = commonItem(text, i, source, texts);
      if (next >= 0) {
        count++;
        from = i = next;
        continue;
      }
    }
    while (i < n && text.charCodeAt(i) !== LT) i++;
    if (i >= n) break;
    const next = text.charCodeAt(i + 1);
    if (next === SLASH) {
      if (text.charCodeAt(i + 2) === 115 && text.charCodeAt(i + 3) === 105 && text.charCodeAt(i + 4) === GT) {
        item(from, i); // </si>
        from = i = i + 5;
        continue;
      }
      const kind = tagKind(text, i + 2);
      if (kind === TABLE_END) {
        item(from, i);
        return { table: texts.finish(), count, usable };
      }
      if (kind === OTHER_ITEM) usable = false;
    } else if (next === 33) {
      if (text.startsWith('<![CDATA[', i)) usable = false;
    } else if (tagKind(text, i + 1) === OTHER_ITEM) {
      usable = false;
    }
    i++;
  }
  // Never closed: the codec then has no items.
  return NO_ITEMS;
}

const NO_ITEMS: SharedTexts = { table: new TextTableBuilder().finish(), count: 0, usable: true };

const PLAIN_TAG = 0;
const TABLE_END = 1;
/** Other spellings of the item element (`sstItem`, prefixed `si`): the codec cuts items at those too. */
const OTHER_ITEM = 2;

/** What the tag whose name starts at `at` is, when the name runs straight to ">". */
function tagKind(text: string, at: number): number {
  let colon = -1;
  let i = at;
  for (; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === GT) break;
    if (c === 32 || c === 9 || c === 10 || c === 13 || c === SLASH || c === LT) return PLAIN_TAG;
    if (c === 58 && colon < 0) colon = i;
  }
  const length = i - at;
  if (colon < 0) {
    if (length === 3 && text.startsWith('sst', at)) return TABLE_END;
    return length === 7 && text.startsWith('sstItem', at) ? OTHER_ITEM : PLAIN_TAG;
  }
  const name = text.slice(at, i);
  if (PREFIXED_SST.test(name)) return TABLE_END;
  return name.endsWith(':si') || name.endsWith(':sstItem') ? OTHER_ITEM : PLAIN_TAG;
}

/**
 * The commonest item, `<si><t>text</t></si>` (the `<t>` perhaps with attributes, white space
 * around the `<t>`), read in one pass; returns where the next item starts, or -1 for any other shape.
 */
function commonItem(text: string, at: number, source: number, texts: TextTableBuilder): number {
  let i = at;
  let c = text.charCodeAt(i);
  while (c === 32 || c === 10 || c === 13 || c === 9) c = text.charCodeAt(++i);
  if (c !== LT || text.charCodeAt(i + 1) !== 115 || text.charCodeAt(i + 2) !== 105 || text.charCodeAt(i + 3) !== GT) return -1;
  i += 4;
  c = text.charCodeAt(i);
  while (c === 32 || c === 10 || c === 13 || c === 9) c = text.charCodeAt(++i);
  if (c !== LT || text.charCodeAt(i + 1) !== 116) return -1;
  i += 2;
  c = text.charCodeAt(i);
  if (c !== GT && c !== 32) return -1;
  while (c !== GT) {
    if (c === LT || c !== c) return -1;
    c = text.charCodeAt(++i);
  }
  if (text.charCodeAt(i - 1) === SLASH) return -1;
  const start = ++i;
  let escaped = false;
  for (; ; i++) {
    c = text.charCodeAt(i);
    if (c === LT) break;
    if (c !== c) return -1;
    // "&" and "_" may start escapes; CR may start a CR LF the codec folds.
    if (c === 38 || c === 95 || c === 13) escaped = true;
  }
  if (!text.startsWith('</t></si>', i)) return -1;
  if (escaped) texts.addText(unescapeXml(text.slice(start, i), true));
  else texts.addSlice(source, start, i);
  return i + 9;
}

/**
 * The common shape of an item — `<si>`, `<t>` or `<t …>`, the text, `</t>` — read as the codec
 * reads it (the text from the first ">" to the next "<", which must open `</t>`; anything after
 * it in the item is not read) and kept without copying when it needs no unescaping.
 */
function plainItem(text: string, at: number, end: number, source: number, texts: TextTableBuilder): boolean {
  let i = skipSpace(text, at, end);
  if (!text.startsWith('<si>', i)) return false;
  i = skipSpace(text, i + 4, end);
  if (text.charCodeAt(i) !== LT || text.charCodeAt(i + 1) !== 116) return false;
  const after = text.charCodeAt(i + 2);
  if (after !== GT && after !== 32) return false;
  let gt = i + 2;
  while (gt < end && text.charCodeAt(gt) !== GT) {
    if (text.charCodeAt(gt) === LT) return false;
    gt++;
  }
  if (gt >= end || text.charCodeAt(gt - 1) === SLASH) return false;
  let escaped = false;
  let j = gt + 1;
  for (; j < end; j++) {
    const c = text.charCodeAt(j);
    if (c === LT) break;
    // "&" and "_" may start escapes; CR may start a CR LF the codec folds.
    if (c === 38 || c === 95 || c === 13) escaped = true;
  }
  if (j >= end || !text.startsWith('</t>', j)) return false;
  if (escaped) texts.addText(unescapeXml(text.slice(gt + 1, j), true));
  else texts.addSlice(source, gt + 1, j);
  return true;
}

function skipSpace(text: string, at: number, end: number): number {
  while (at < end) {
    const c = text.charCodeAt(at);
    if (c !== 32 && c !== 9 && c !== 10 && c !== 13) break;
    at++;
  }
  return at;
}
