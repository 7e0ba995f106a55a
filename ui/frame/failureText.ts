/**
 * Failures as a user reads them: one plain Chinese line saying what happened, and the component's
 * own message kept for the 详情 disclosure. Readers that already fail with a Chinese sentence keep
 * it as the line.
 */
export interface FailureText {
  readonly text: string;
  readonly detail: string;
}

export const DAMAGED = '文件已损坏或不完整';
export const WRONG_KIND = '文件内容与扩展名不符';
export const PROTECTED = '文件受密码保护，无法打开';
export const EMPTY = '文件是空的';
export const TOO_LARGE = '文件过大或结构过于复杂，无法打开';
export const UNSUPPORTED = '文件使用了尚不支持的格式';
export const UNREADABLE = '无法读取此文件';

// Library messages (in any case) → what the user is told. First match wins, so the narrow
// rules stand before the broad "damaged" one.
const RULES: ReadonlyArray<readonly [RegExp, string]> = [
  [/password|encrypt|受密码保护/i, PROTECTED],
  [/\bempty\b|size is zero|zero[- ]length|no data|文件是空的/i, EMPTY],
  [/allocation failed|out of memory|invalid array length|call stack size|too large|too many|文件过大/i, TOO_LARGE],
  [
    /not a spreadsheet|is this a zip|not a zip|end of central directory|main document part|not a (valid )?(pdf|word|powerpoint|presentation|workbook)|unexpected signature|invalid signature|header signature|unsupported file type|文件内容与扩展名不符/i,
    WRONG_KIND,
  ],
  [/unsupported|not supported|not implemented|尚不支持/i, UNSUPPORTED],
  [
    /truncat|unexpected end|end of (data|file|stream)|corrupt|damaged|invalid|malformed|bad |missing|offset|out of (range|bounds)|cannot (read|set) propert|undefined|null|is not (a function|iterable)|损坏|不完整/i,
    DAMAGED,
  ],
  [/failed to fetch|network|not found|no such file|permission|not readable|notreadable/i, UNREADABLE],
];

const CJK = /[\u3400-\u9fff]/;
// Three Latin words in a row: a library's English sentence inside a Chinese one.
const ENGLISH_PHRASE = /[A-Za-z]{2,}[\s,.:;()'"-]+[A-Za-z]{2,}[\s,.:;()'"-]+[A-Za-z]{2,}/;

export function failureText(error: unknown): FailureText {
  const detail = (error instanceof Error ? error.message : String(error ?? '')).trim();
  // A reader's own Chinese sentence already says it in user terms.
  if (CJK.test(detail) && !ENGLISH_PHRASE.test(detail)) return { text: detail, detail: '' };
  // The error's class name tells too (a PDF engine's PasswordException says "No password given").
  const probe = error instanceof Error ? `${error.name} ${detail}` : detail;
  for (const [pattern, text] of RULES) if (pattern.test(probe)) return { text, detail };
  return { text: UNREADABLE, detail };
}
