// Automatic paragraph numbers in the schemes DrawingML names (arabicPeriod, romanUcParenR, …).

function roman(n: number): string {
  if (n <= 0 || n >= 4000) return String(n);
  const table: Array<[number, string]> = [
    [1000, 'm'], [900, 'cm'], [500, 'd'], [400, 'cd'], [100, 'c'], [90, 'xc'],
    [50, 'l'], [40, 'xl'], [10, 'x'], [9, 'ix'], [5, 'v'], [4, 'iv'], [1, 'i'],
  ];
  let out = '';
  let rest = n;
  for (const [value, text] of table) {
    while (rest >= value) {
      out += text;
      rest -= value;
    }
  }
  return out;
}

/** a, b, …, z, aa, bb, … as PowerPoint counts letters. */
function letters(n: number): string {
  if (n <= 0) return String(n);
  const letter = String.fromCharCode(97 + ((n - 1) % 26));
  return letter.repeat(Math.floor((n - 1) / 26) + 1);
}

const CJK_DIGITS = '〇一二三四五六七八九';

/** Chinese numerals up to 99 (十, 十一, 二十一), plain digits beyond. */
function chineseNumber(n: number): string {
  if (n <= 0 || n >= 100) return String(n).replace(/\d/g, (d) => CJK_DIGITS[Number(d)]);
  if (n < 10) return CJK_DIGITS[n];
  const tens = Math.floor(n / 10);
  const ones = n % 10;
  return `${tens === 1 ? '' : CJK_DIGITS[tens]}十${ones ? CJK_DIGITS[ones] : ''}`;
}

function circled(n: number): string {
  if (n >= 1 && n <= 20) return String.fromCodePoint(0x2460 + n - 1);
  if (n >= 21 && n <= 35) return String.fromCodePoint(0x3251 + n - 21);
  if (n >= 36 && n <= 50) return String.fromCodePoint(0x32b1 + n - 36);
  return `(${n})`;
}

function fullWidth(text: string): string {
  return text.replace(/[0-9]/g, (d) => String.fromCharCode(0xff10 + Number(d)));
}

/** The number text of paragraph `n` (counted from startAt) in the scheme. */
export function autoNumberText(scheme: string, n: number): string {
  const match = /^(alphaLc|alphaUc|arabic|romanLc|romanUc)(ParenBoth|ParenR|Period|Plain|Minus)$/.exec(scheme);
  if (match) {
    const [, kind, punct] = match;
    let body: string;
    if (kind === 'alphaLc') body = letters(n);
    else if (kind === 'alphaUc') body = letters(n).toUpperCase();
    else if (kind === 'romanLc') body = roman(n);
    else if (kind === 'romanUc') body = roman(n).toUpperCase();
    else body = String(n);
    if (punct === 'ParenBoth') return `(${body})`;
    if (punct === 'ParenR') return `${body})`;
    if (punct === 'Period') return `${body}.`;
    if (punct === 'Minus') return `- ${body} -`;
    return body;
  }
  switch (scheme) {
    case 'circleNumDbPlain':
    case 'circleNumWdBlackPlain':
    case 'circleNumWdWhitePlain':
      return circled(n);
    case 'ea1ChsPeriod':
    case 'ea1ChtPeriod':
    case 'ea1JpnChsDbPeriod':
      return `${chineseNumber(n)}.`;
    case 'ea1ChsPlain':
    case 'ea1ChtPlain':
    case 'ea1JpnKorPlain':
      return chineseNumber(n);
    case 'ea1JpnKorPeriod':
      return `${chineseNumber(n)}．`;
    case 'arabicDbPeriod':
      return `${fullWidth(String(n))}．`;
    case 'arabicDbPlain':
      return fullWidth(String(n));
    default:
      return `${n}.`;
  }
}
