// List labels as Word writes them: a level's number in its format, put into the level's pattern.

const ROMAN: [number, string][] = [
  [1000, 'm'], [900, 'cm'], [500, 'd'], [400, 'cd'], [100, 'c'], [90, 'xc'],
  [50, 'l'], [40, 'xl'], [10, 'x'], [9, 'ix'], [5, 'v'], [4, 'iv'], [1, 'i'],
];

function roman(n: number): string {
  if (n <= 0 || n >= 4000) return String(n);
  let out = '';
  for (const [value, letters] of ROMAN) while (n >= value) (out += letters), (n -= value);
  return out;
}

/** a…z, then aa…zz, aaa…: Word repeats the letter rather than counting in base 26. */
function letters(n: number): string {
  if (n <= 0) return String(n);
  const letter = String.fromCharCode(97 + ((n - 1) % 26));
  return letter.repeat(Math.floor((n - 1) / 26) + 1);
}

const CN_DIGITS = '零一二三四五六七八九';
const CN_LEGAL_DIGITS = '零壹贰叁肆伍陆柒捌玖';
const TW_LEGAL_DIGITS = '零壹貳參肆伍陸柒捌玖';

/** Chinese counting below 100,000: 十, 十一, 二十, 一百零一, 一千零一十. */
function chineseNumber(n: number, digits: string, units: string[], tenAlone: boolean): string {
  if (n <= 0 || n >= 100000) return String(n);
  const parts: string[] = [];
  const places = [10000, 1000, 100, 10, 1];
  let zero = false;
  let started = false;
  places.forEach((place, i) => {
    const d = Math.floor(n / place) % 10;
    if (d === 0) {
      if (started) zero = true;
      return;
    }
    if (zero) parts.push(digits[0]!);
    zero = false;
    started = true;
    parts.push(digits[d]! + units[i]!);
  });
  let out = parts.join('');
  if (tenAlone && n >= 10 && n < 20) out = out.slice(1);
  return out;
}

const CN_UNITS = ['万', '千', '百', '十', ''];
const CN_LEGAL_UNITS = ['万', '仟', '佰', '拾', ''];
const TW_LEGAL_UNITS = ['萬', '仟', '佰', '拾', ''];

const cycle = (items: string) => (n: number) => (n >= 1 ? [...items][(n - 1) % [...items].length]! : String(n));
const enclosed = (first: number, last: number) => (n: number) =>
  n >= 1 && n <= last - first + 1 ? String.fromCodePoint(first + n - 1) : String(n);

const FORMATS: Record<string, (n: number) => string> = {
  decimal: String,
  decimalZero: (n) => (n >= 0 && n < 10 ? `0${n}` : String(n)),
  upperRoman: (n) => roman(n).toUpperCase(),
  lowerRoman: roman,
  upperLetter: (n) => letters(n).toUpperCase(),
  lowerLetter: letters,
  ordinal: (n) => `${n}${[11, 12, 13].includes(n % 100) ? 'th' : (['th', 'st', 'nd', 'rd'][n % 10] ?? 'th')}`,
  decimalFullWidth: (n) => String(n).replace(/[0-9]/g, (d) => String.fromCharCode(0xff10 + Number(d))),
  decimalFullWidth2: (n) => String(n).replace(/[0-9]/g, (d) => String.fromCharCode(0xff10 + Number(d))),
  decimalHalfWidth: String,
  decimalEnclosedCircle: enclosed(0x2460, 0x2473),
  decimalEnclosedCircleChinese: enclosed(0x2460, 0x2473),
  decimalEnclosedParen: enclosed(0x2474, 0x2487),
  decimalEnclosedFullstop: enclosed(0x2488, 0x249b),
  chineseCounting: (n) => chineseNumber(n, CN_DIGITS, CN_UNITS, true),
  chineseCountingThousand: (n) => chineseNumber(n, CN_DIGITS, CN_UNITS, true),
  japaneseCounting: (n) => chineseNumber(n, CN_DIGITS, CN_UNITS, true),
  taiwaneseCounting: (n) => chineseNumber(n, CN_DIGITS, CN_UNITS, true),
  taiwaneseCountingThousand: (n) => chineseNumber(n, CN_DIGITS, CN_UNITS, true),
  chineseLegalSimplified: (n) => chineseNumber(n, CN_LEGAL_DIGITS, CN_LEGAL_UNITS, false),
  ideographLegalTraditional: (n) => chineseNumber(n, TW_LEGAL_DIGITS, TW_LEGAL_UNITS, false),
  japaneseLegal: (n) => chineseNumber(n, TW_LEGAL_DIGITS, TW_LEGAL_UNITS, false),
  ideographTraditional: cycle('甲乙丙丁戊己庚辛壬癸'),
  ideographZodiac: cycle('子丑寅卯辰巳午未申酉戌亥'),
  ideographDigital: (n) => [...String(n)].map((d) => '〇一二三四五六七八九'[Number(d)]).join(''),
  taiwaneseDigital: (n) => [...String(n)].map((d) => '〇一二三四五六七八九'[Number(d)]).join(''),
  ideographEnclosedCircle: enclosed(0x3280, 0x3289),
  upperLetterFullWidth: (n) => letters(n).toUpperCase().replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 0xfee0)),
  none: () => '',
};

/** One number in a list format; unknown formats count in decimal, as Word falls back. */
export function formatListNumber(n: number, format: string): string {
  return (FORMATS[format] ?? String)(n);
}

// Bullets are often characters of the Symbol or Wingdings fonts in their private-use range.
const SYMBOL_BULLETS: Record<string, string> = {
  '\uf0b7': '•', '\uf0a7': '▪', '\uf06e': '■', '\uf075': '◆', '\uf076': '❖', '\uf0d8': '➢', '\uf0fc': '✓',
  '\uf0a8': '□', '\uf06c': '●', '\uf0e0': '→', '\uf0d2': '◆', o: '◦', '\uf0b2': '◇',
};

export function bulletText(text: string): string {
  return [...text].map((c) => SYMBOL_BULLETS[c] ?? (c >= '\uf000' && c <= '\uf0ff' ? '•' : c)).join('');
}

export interface LevelFormat {
  format: string;
  text: string;
  start: number;
  legal: boolean;
  /** The counter it counts on: lists built on one abstract list count on together (default: its own numId). */
  counter?: string;
  /** This list sets the level's start itself: its first paragraph there starts again from `start`. */
  restart?: boolean;
}

/**
 * Counts list paragraphs in reading order. Each counter (a list, or the abstract list several
 * lists share, as Word counts them) keeps one count per level; a paragraph advances its level and
 * restarts every deeper one. A list that overrides a level's start restarts it where it begins.
 */
export class ListCounter {
  private readonly counts = new Map<string, number[]>();
  private readonly restarted = new Set<string>();

  label(numId: string, ilvl: number, levelOf: (ilvl: number) => LevelFormat | undefined): string {
    const own = levelOf(ilvl);
    if (!own) return '';
    const key = own.counter ?? numId;
    let counts = this.counts.get(key);
    if (!counts) this.counts.set(key, (counts = []));
    const restart = own.restart && !this.restarted.has(`${numId}:${ilvl}`);
    if (restart) this.restarted.add(`${numId}:${ilvl}`);
    counts[ilvl] = counts[ilvl] === undefined || restart ? own.start : counts[ilvl]! + 1;
    counts.length = ilvl + 1;
    if (own.format === 'bullet') return bulletText(own.text);
    return own.text.replace(/%([1-9])/g, (_m, d: string) => {
      const level = Number(d) - 1;
      const format = levelOf(level);
      if (!format) return '';
      const n = counts![level] ?? format.start;
      return formatListNumber(n, own.legal && level < ilvl ? 'decimal' : format.format);
    });
  }
}
