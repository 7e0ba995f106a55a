// Where a line may break: between words for Latin and other spaced scripts (after spaces and
// hyphens), between any two characters of CJK text, under the CJK line-start and line-end rules.

/** Characters that may not begin a line (closing punctuation, small kana, units). */
export const NO_LINE_START: ReadonlySet<string> = new Set([
  '）', '」', '』', '】', '》', '〉', '、', '。', '，', '．', '！', '？', '：', '；',
  '…', '·', 'ー', '々',
  'ぁ', 'ぃ', 'ぅ', 'ぇ', 'ぉ', 'っ', 'ゃ', 'ゅ', 'ょ', 'ゎ',
  '%', '‰', '℃',
  ')', ']', '}', '>', ',', '.', '!', '?', ';', ':',
]);

/** Characters that may not end a line (opening brackets). */
export const NO_LINE_END: ReadonlySet<string> = new Set([
  '（', '「', '『', '【', '《', '〈', '(', '[', '{', '<',
]);

/** Ideographs, kana, CJK punctuation and full-width forms: text that breaks between any two characters. */
export function isCjk(c: string): boolean {
  const cp = c.codePointAt(0) ?? 0;
  return (
    (cp >= 0x2e80 && cp <= 0x9fff) ||
    (cp >= 0xf900 && cp <= 0xfaff) ||
    (cp >= 0xfe30 && cp <= 0xfe4f) ||
    (cp >= 0xff00 && cp <= 0xffef) ||
    (cp >= 0x20000 && cp <= 0x3ffff) ||
    // Emoji and other symbols beyond the basic plane break like ideographs.
    (cp >= 0x1f000 && cp <= 0x1faff)
  );
}

export function isSpace(c: string): boolean {
  return c === ' ' || c === '\t' || c === '\u00a0' || c === '\u3000';
}

const HYPHENS: ReadonlySet<string> = new Set(['-', '\u2010', '\u2013', '\u2014']);

/** Whether a line may break between `prev` and `next`; spaces stay at the end of the line they follow. */
export function breakAllowed(prev: string, next: string): boolean {
  if (isSpace(next)) return false;
  if (NO_LINE_START.has(next) || NO_LINE_END.has(prev)) return false;
  if (isSpace(prev)) return prev !== '\u00a0';
  if (HYPHENS.has(prev)) return !HYPHENS.has(next) && !isSpace(next) && /[\p{L}\p{N}]/u.test(next);
  return isCjk(prev) || isCjk(next);
}

/** One character of a paragraph and the index of the run it belongs to. */
export interface StyledChar {
  c: string;
  run: number;
  /** Position within its run's text (UTF-16 units); absent where nobody needs it. */
  at?: number;
}

/** A stretch that never breaks inside (a word with its trailing spaces, or one CJK character). */
export interface Cluster {
  chars: StyledChar[];
  /** Width including trailing spaces, and without them. */
  width: number;
  visible: number;
}

/** Splits a paragraph's characters where a break is allowed. */
export function clustersOf(chars: readonly StyledChar[]): StyledChar[][] {
  const out: StyledChar[][] = [];
  let current: StyledChar[] = [];
  for (let i = 0; i < chars.length; i++) {
    if (current.length > 0 && breakAllowed(chars[i - 1].c, chars[i].c)) {
      out.push(current);
      current = [];
    }
    current.push(chars[i]);
  }
  if (current.length > 0) out.push(current);
  return out;
}

/**
 * Greedy filling: clusters go on the line while their visible width fits; a cluster wider than a
 * whole line is broken between characters, the only place a word is cut. `lineWidth(k)` is the
 * room of line k (the first line may be indented).
 */
export function fillLines(clusters: readonly Cluster[], lineWidth: (line: number) => number, charWidth: (c: StyledChar) => number): StyledChar[][] {
  const lines: StyledChar[][] = [];
  let line: StyledChar[] = [];
  let width = 0;
  const room = () => lineWidth(lines.length);
  const push = () => {
    lines.push(line);
    line = [];
    width = 0;
  };
  for (const cluster of clusters) {
    if (line.length > 0 && width + cluster.visible > room()) push();
    if (line.length === 0 && cluster.visible > room()) {
      // Nothing else fits: the word is cut between characters.
      for (const ch of cluster.chars) {
        const w = charWidth(ch);
        if (line.length > 0 && !isSpace(ch.c) && width + w > room()) {
          // Closing punctuation never starts a line, an opening bracket never ends one: the
          // character before the cut goes along.
          const last = line[line.length - 1];
          const carry = line.length > 1 && (NO_LINE_START.has(ch.c) || NO_LINE_END.has(last.c)) ? line.pop()! : null;
          push();
          if (carry) {
            line.push(carry);
            width = charWidth(carry);
          }
        }
        line.push(ch);
        width += w;
      }
      continue;
    }
    line.push(...cluster.chars);
    width += cluster.width;
  }
  if (line.length > 0 || lines.length === 0) lines.push(line);
  return lines;
}
