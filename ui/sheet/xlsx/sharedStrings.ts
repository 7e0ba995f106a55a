import type { SharedTexts, TextTable } from '../workbookCells';
import { latin1, unescapeXml } from './codecText';
import { stringItemText } from './stringItem';
import { TextTableBuilder } from './textTable';
import { assertNotUtf16, utf8 } from './utf8';

const ITEM_OPEN = /<(?:\w+:)?(?:si|sstItem)>/g;
const PREFIXED_SST = /^\w+:sst$/;

const LT = 60;
const GT = 62;
const SLASH = 47;
const AMP = 38;
const UNDERSCORE = 95;
const CR = 13;

/** Items read from a stretch of the shared-string part. */
export interface ItemsRead {
  table: TextTable;
  count: number;
  /** False when an item is one the codec reads in a way of its own (or fails on). */
  usable: boolean;
  /** Whether the stretch holds the end of the table, `</sst>`: the codec reads no item after it. */
  ended: boolean;
}

/** Below this much to hand over, a second reader is not worth its start. */
const LEAST_HANDOVER_BYTES = 1 << 20;

/*
 * The codec reads the shared-string part as the text between `<sst>` and the first `</sst>`,
 * cut at every `</si>`; the piece after the last one is an item too (empty when it is only white
 * space). Items of the common shapes are read here in one pass over the bytes; any other item as
 * the codec reads string items.
 */

/**
 * Where the items start (after `<sst …>`), and where a second reader may take over the last
 * `handOver` bytes or so: just after an item, or -1 when that is too little to be worth it.
 */
export function itemStretches(b: Uint8Array, handOver = 0): { start: number; split: number } {
  assertNotUtf16(b);
  const start = tableStart(b);
  if (start < 0 || handOver < LEAST_HANDOVER_BYTES || handOver >= b.length - start) return { start, split: -1 };
  const after = indexOfText(b, '</si>', b.length - handOver);
  return { start, split: after < 0 ? -1 : after + 5 };
}

/**
 * Reads the items from `from` — the table's start or just after an item — up to `</sst>` or to
 * `stop` (just after an item).
 */
export function readItems(b: Uint8Array, from: number, stop = b.length): ItemsRead {
  const texts = new TextTableBuilder();
  let usable = true;
  let count = 0;
  const item = (start: number, end: number) => {
    count++;
    const read = stringItemText(latin1(b, start, end).replace(ITEM_OPEN, '').trim());
    if (read === undefined) usable = false;
    texts.addText(read ?? '');
  };
  for (let i = from; ; ) {
    if (i === from) {
      if (from === stop) return { table: texts.finish(), count, usable, ended: false };
      let next = plainItem(b, i, texts);
      if (next < 0) next = richItem(b, i, texts);
      if (next >= 0) {
        count++;
        from = i = next;
        continue;
      }
    }
    while (i < stop && b[i] !== LT) i++;
    if (i >= stop) break;
    const next = b[i + 1];
    if (next === SLASH) {
      if (b[i + 2] === 115 && b[i + 3] === 105 && b[i + 4] === GT) {
        item(from, i); // </si>
        from = i = i + 5;
        continue;
      }
      const kind = tagKind(b, i + 2);
      if (kind === TABLE_END) {
        item(from, i);
        return { table: texts.finish(), count, usable, ended: true };
      }
      if (kind === OTHER_ITEM) usable = false;
    } else if (next === 33) {
      if (startsWith(b, i, CDATA)) usable = false;
    } else if (tagKind(b, i + 1) === OTHER_ITEM) {
      usable = false;
    }
    i++;
  }
  return { table: texts.finish(), count, usable, ended: false };
}

/** The whole table in one reader. */
export function readSharedStrings(b: Uint8Array): SharedTexts {
  const { start } = itemStretches(b);
  return joinItems(start < 0 ? undefined : readItems(b, start));
}

/** The table from its stretches, in order; a table never closed has no items for the codec. */
export function joinItems(...stretches: (ItemsRead | undefined)[]): SharedTexts {
  const tables: TextTable[] = [];
  let count = 0;
  let usable = true;
  for (const stretch of stretches) {
    if (!stretch) break;
    tables.push(stretch.table);
    count += stretch.count;
    usable &&= stretch.usable;
    if (stretch.ended) return { tables, count, usable };
  }
  return { tables: [], count: 0, usable: true };
}

/** Where the table's content starts: after the first `<sst …>`, prefixed or not; -1 without one. */
function tableStart(b: Uint8Array): number {
  for (let i = b.indexOf(LT); i !== -1; i = b.indexOf(LT, i + 1)) {
    let prefixEnd = i + 1;
    while (isWord(b[prefixEnd])) prefixEnd++;
    const names = prefixEnd > i + 1 && b[prefixEnd] === 58 ? [prefixEnd + 1, i + 1] : [i + 1];
    for (const name of names) {
      if (b[name] !== 115 || b[name + 1] !== 115 || b[name + 2] !== 116 || isWord(b[name + 3])) continue;
      for (let k = name + 3; k < b.length && b[k] !== LT; k++) if (b[k] === GT) return k + 1;
    }
  }
  return -1;
}

const PLAIN_TAG = 0;
const TABLE_END = 1;
/** Other spellings of the item element (`sstItem`, prefixed `si`): the codec cuts items at those too. */
const OTHER_ITEM = 2;

/** What the tag whose name starts at `at` is, when the name runs straight to ">". */
function tagKind(b: Uint8Array, at: number): number {
  let colon = -1;
  let i = at;
  for (; i < b.length; i++) {
    const c = b[i]!;
    if (c === GT) break;
    if (isSpace(c) || c === SLASH || c === LT) return PLAIN_TAG;
    if (c === 58 && colon < 0) colon = i;
  }
  const length = i - at;
  if (colon < 0) {
    if (length === 3 && b[at] === 115 && b[at + 1] === 115 && b[at + 2] === 116) return TABLE_END;
    return length === 7 && latin1(b, at, i) === 'sstItem' ? OTHER_ITEM : PLAIN_TAG;
  }
  const name = latin1(b, at, i);
  if (PREFIXED_SST.test(name)) return TABLE_END;
  return name.endsWith(':si') || name.endsWith(':sstItem') ? OTHER_ITEM : PLAIN_TAG;
}

/**
 * The commonest item, `<si><t>text</t></si>` (the `<t>` perhaps with attributes, white space
 * around it): the codec's text is that of the first `<t>` — from the first ">" to the next "<",
 * which opens `</t>`. Returns where the next item starts, or -1 for any other shape.
 */
function plainItem(b: Uint8Array, at: number, texts: TextTableBuilder): number {
  let i = skipSpace(b, at);
  if (b[i] !== LT || b[i + 1] !== 115 || b[i + 2] !== 105 || b[i + 3] !== GT) return -1;
  i = skipSpace(b, i + 4);
  if (b[i] !== LT || b[i + 1] !== 116 || (b[i + 2] !== GT && b[i + 2] !== 32)) return -1;
  i += 2;
  while (b[i] !== GT) {
    if (b[i] === LT || i >= b.length) return -1;
    i++;
  }
  if (b[i - 1] === SLASH) return -1;
  const start = ++i;
  const end = textEnd(b, start);
  if (!(b[end + 1] === SLASH && b[end + 2] === 116 && b[end + 3] === GT && b[end + 4] === LT && b[end + 5] === SLASH && b[end + 6] === 115 && b[end + 7] === 105 && b[end + 8] === GT)) {
    return -1;
  }
  addText(b, start, end, texts);
  return end + 9;
}

/**
 * A rich item of the common shape — runs `<r>` of an optional `<rPr>` (formatting, no text) and
 * a `<t>`, phonetic runs, phonetic properties — whose text the codec makes of the `<t>` texts
 * outside the phonetic runs, joined before unescaping. LibreOffice writes every text mixing
 * scripts this way. Returns where the next item starts, or -1 for any other shape.
 */
function richItem(b: Uint8Array, at: number, texts: TextTableBuilder): number {
  let i = skipSpace(b, at);
  if (b[i] !== LT || b[i + 1] !== 115 || b[i + 2] !== 105 || b[i + 3] !== GT) return -1;
  i += 4;
  const runs: number[] = [];
  let first = true;
  for (;;) {
    // Text outside <t> is not read.
    while (i < b.length && b[i] !== LT) i++;
    if (i >= b.length) return -1;
    if (b[i + 1] === SLASH) {
      if (b[i + 2] === 115 && b[i + 3] === 105 && b[i + 4] === GT && !first) {
        addRuns(b, runs, texts);
        return i + 5;
      }
      if (!(b[i + 2] === 114 && b[i + 3] === GT)) return -1; // </r>
      i += 4;
      continue;
    }
    const element = elementAt(b, i);
    // An item not opening with a run is read otherwise.
    if (first && element !== RUN) return -1;
    first = false;
    if (element === RUN) {
      i = tagEnd(b, i);
    } else if (element === FORMATTING) {
      i = formattingEnd(b, i);
    } else if (element === TEXT) {
      const start = b[i + 2] === GT ? i + 3 : startsWith(b, i, PRESERVED_TEXT) ? i + 24 : -1;
      if (start < 0) return -1;
      const end = textEnd(b, start);
      if (!(b[end + 1] === SLASH && b[end + 2] === 116 && b[end + 3] === GT)) return -1;
      runs.push(start, end);
      i = end + 4;
    } else if (element === PHONETIC_RUN) {
      // The codec cuts from the tag to the next closing tag: an empty or broken tag cuts elsewhere.
      const open = tagEnd(b, i);
      const end = indexOfText(b, '</rPh>', i);
      if (open < 0 || end === -1 || b[open - 2] === SLASH) return -1;
      i = end + 6;
    } else if (element === PHONETIC_PROPERTIES) {
      i = tagEnd(b, i);
      if (i >= 0 && b[i - 2] !== SLASH) return -1;
    } else {
      return -1;
    }
    if (i < 0) return -1;
  }
}

/** The texts of the runs, joined before unescaping as the codec joins them. */
function addRuns(b: Uint8Array, runs: number[], texts: TextTableBuilder): void {
  for (let k = 0; k < runs.length; k += 2) {
    if (mayBeEscaped(b, runs[k]!, runs[k + 1]!)) {
      let joined = '';
      for (let j = 0; j < runs.length; j += 2) joined += utf8(b, runs[j]!, runs[j + 1]!);
      texts.addText(unescapeXml(joined, true));
      return;
    }
  }
  texts.addByteRuns(b, runs);
}

/** A text of the part: its bytes as they stand, or unescaped when it may hold an escape or a folded line end. */
function addText(b: Uint8Array, start: number, end: number, texts: TextTableBuilder): void {
  if (mayBeEscaped(b, start, end)) texts.addText(unescapeXml(utf8(b, start, end), true));
  else texts.addBytes(b, start, end);
}

/** "&" and "_" may start escapes; CR may start a CR LF the codec folds. */
function mayBeEscaped(b: Uint8Array, start: number, end: number): boolean {
  for (let i = start; i < end; i++) {
    const c = b[i];
    if (c === AMP || c === UNDERSCORE || c === CR) return true;
  }
  return false;
}

const SST_ITEM = bytesOf('sstItem');

/** Names the codec would read as text, run or item: t, r, rPh, rPr, si, sst, sstItem. */
function isReadName(b: Uint8Array, at: number, length: number): boolean {
  const c = b[at];
  switch (length) {
    case 1:
      return c === 116 || c === 114;
    case 2:
      return c === 115 && b[at + 1] === 105;
    case 3:
      return (c === 114 && b[at + 1] === 80 && (b[at + 2] === 104 || b[at + 2] === 114)) || (c === 115 && b[at + 1] === 115 && b[at + 2] === 116);
    case 7:
      return startsWith(b, at, SST_ITEM);
    default:
      return false;
  }
}
const PRESERVED_TEXT = bytesOf('<t xml:space="preserve">');
const PHONETIC_PROPERTIES_NAME = bytesOf('phoneticPr');
const CDATA = bytesOf('<![CDATA[');

function bytesOf(text: string): Uint8Array {
  return Uint8Array.from(text, (ch) => ch.charCodeAt(0));
}

function startsWith(b: Uint8Array, at: number, pattern: Uint8Array): boolean {
  if (at + pattern.length > b.length) return false;
  for (let k = 0; k < pattern.length; k++) if (b[at + k] !== pattern[k]) return false;
  return true;
}

/** After a run's formatting: empty elements without text up to `</rPr>`; -1 for anything else. */
function formattingEnd(b: Uint8Array, at: number): number {
  let i = tagEnd(b, at);
  if (i < 0 || b[i - 2] === SLASH) return -1;
  for (;;) {
    while (i < b.length && b[i] !== LT) i++;
    if (b[i + 1] === SLASH) return b[i + 2] === 114 && b[i + 3] === 80 && b[i + 4] === 114 && b[i + 5] === GT ? i + 6 : -1;
    // Only unprefixed empty elements, none the codec would read as text, run or item.
    const end = tagEnd(b, i);
    if (end < 0 || b[end - 2] !== SLASH) return -1;
    let k = i + 1;
    for (; k < end; k++) {
      const c = b[k]!;
      if (c === 58) return -1;
      if (isNameEnd(c)) break;
    }
    if (isReadName(b, i + 1, k - i - 1)) return -1;
    i = end;
  }
}

const RUN = 1;
const FORMATTING = 2;
const TEXT = 3;
const PHONETIC_RUN = 4;
const PHONETIC_PROPERTIES = 5;

/** Which element of a rich item opens at `at`; 0 for any other. */
function elementAt(b: Uint8Array, at: number): number {
  const c1 = b[at + 1];
  if (c1 === 116) return isNameEnd(b[at + 2]) ? TEXT : 0;
  if (c1 === 114) {
    const c2 = b[at + 2];
    if (isNameEnd(c2)) return RUN;
    if (c2 !== 80 || !isNameEnd(b[at + 4])) return 0;
    const c3 = b[at + 3];
    return c3 === 114 ? FORMATTING : c3 === 104 ? PHONETIC_RUN : 0;
  }
  return startsWith(b, at + 1, PHONETIC_PROPERTIES_NAME) && isNameEnd(b[at + 11]) ? PHONETIC_PROPERTIES : 0;
}

function isNameEnd(c: number | undefined): boolean {
  return c === GT || c === SLASH || isSpace(c);
}

function isSpace(c: number | undefined): boolean {
  return c === 32 || c === 9 || c === 10 || c === CR;
}

function isWord(c: number | undefined): boolean {
  return c !== undefined && ((c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c === UNDERSCORE);
}

function skipSpace(b: Uint8Array, at: number): number {
  while (isSpace(b[at])) at++;
  return at;
}

/** The next "<" from `at` (the end of a text); the part's length when there is none. */
function textEnd(b: Uint8Array, at: number): number {
  while (at < b.length && b[at] !== LT) at++;
  return at;
}

/** Where the tag starting at `at` ends (after its ">"); -1 when another "<" comes first. */
function tagEnd(b: Uint8Array, at: number): number {
  for (let i = at + 1; i < b.length; i++) {
    if (b[i] === GT) return i + 1;
    if (b[i] === LT) return -1;
  }
  return -1;
}

function indexOfText(b: Uint8Array, text: string, from: number): number {
  const pattern = bytesOf(text);
  for (let at = b.indexOf(pattern[0]!, from); at !== -1; at = b.indexOf(pattern[0]!, at + 1)) {
    if (startsWith(b, at, pattern)) return at;
  }
  return -1;
}
