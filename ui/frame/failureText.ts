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
export const UNREADABLE = '无法读取此文件';

// Library messages (in any case) → what the user is told. First match wins.
const RULES: ReadonlyArray<readonly [RegExp, string]> = [
  [/password|encrypt|受密码保护/i, PROTECTED],
  [/not a spreadsheet|end of central directory|is this a zip|not a (zip|valid)|invalid signature|corrupted zip|文件内容与扩展名不符/i, WRONG_KIND],
  [/truncat|unexpected end|cannot set propert|undefined|out of range|invalid|damaged|corrupt|bad |offset|损坏|不完整/i, DAMAGED],
];

const CJK = /[\u3400-\u9fff]/;

export function failureText(error: unknown): FailureText {
  const detail = error instanceof Error ? error.message : String(error ?? '');
  for (const [pattern, text] of RULES) if (pattern.test(detail)) return { text, detail: detail === text ? '' : detail };
  // A reader's own Chinese sentence already says it in user terms.
  if (CJK.test(detail)) return { text: detail, detail: '' };
  return { text: UNREADABLE, detail };
}
