// Line breaking without measuring: widths estimated from the characters (CJK and full-width forms a
// full em, other characters about half), breaking Latin text at spaces and CJK text anywhere,
// never starting a line with closing punctuation. The slide scene measures nothing of legacy text.

const NO_LINE_START = new Set([...'，。、；：？！）」』】〉》”’,.;:?!)]}%']);

function isWide(c: string): boolean {
  const cp = c.codePointAt(0) ?? 0;
  return (
    (cp >= 0x1100 && cp <= 0x115f) ||
    (cp >= 0x2e80 && cp <= 0xa4cf) ||
    (cp >= 0xac00 && cp <= 0xd7a3) ||
    (cp >= 0xf900 && cp <= 0xfaff) ||
    (cp >= 0xfe30 && cp <= 0xfe4f) ||
    (cp >= 0xff00 && cp <= 0xff60) ||
    (cp >= 0xffe0 && cp <= 0xffe6) ||
    cp >= 0x20000
  );
}

export function charWidth(c: string): number {
  return isWide(c) ? 1 : c === ' ' ? 0.3 : 0.55;
}

/** Breaks one paragraph into lines of at most `widthPt` points at `sizePt` points per em. */
export function breakLines(text: string, widthPt: number, sizePt: number): string[] {
  const limit = Math.max(1, widthPt / sizePt); // in ems
  const chars = [...text];
  const lines: string[] = [];
  let start = 0;
  while (start < chars.length) {
    let width = 0;
    let end = start;
    let lastSpace = -1;
    while (end < chars.length && (end === start || width + charWidth(chars[end]) <= limit)) {
      if (chars[end] === ' ') lastSpace = end;
      width += charWidth(chars[end]);
      end += 1;
    }
    if (end < chars.length) {
      // Latin words stay whole when a space earlier on the line allows it.
      if (!isWide(chars[end]) && chars[end] !== ' ' && lastSpace > start) end = lastSpace + 1;
      // Closing punctuation goes with the character before it.
      else if (NO_LINE_START.has(chars[end]) && end - start > 1) end -= 1;
    }
    lines.push(chars.slice(start, end).join('').trim());
    start = end;
    while (start < chars.length && chars[start] === ' ') start += 1;
  }
  return lines.length > 0 ? lines.filter((l) => l.length > 0) : [];
}
