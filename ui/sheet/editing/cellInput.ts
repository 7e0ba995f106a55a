import { valueFromText, type CellValue } from '../cellValue';

/**
 * What the user put in a cell: a value, or a formula (its value computed), and the number format
 * the typing implies (a typed date shows as a date, a typed percentage as a percentage).
 */
export interface CellInput {
  value: CellValue;
  /** Formula text without "=". */
  formula?: string;
  /** Number format code for the cell. */
  format?: string;
}

const PERCENT = /^([+-]?(?:\d+(?:\.(\d*))?|\.(\d+)))\s*[%％]$/;
const DATE = /^(\d{4})([-/])(\d{1,2})\2(\d{1,2})$/;
const THOUSANDS = /^[+-]?\d{1,3}(?:,\d{3})+(?:\.(\d+))?$/;
/** 13:45, 9:05:30, optionally after a date: 2024-02-29 13:45. */
const TIME = /^(?:(\d{4})([-/])(\d{1,2})\2(\d{1,2})\s+)?(\d{1,2}):(\d{2})(?::(\d{2}))?$/;
/** ¥1,234.50, -$12, $-12, ￥8: a currency sign before a number, thousands separators optional. */
const CURRENCY = /^([+-]?)([¥￥$€£])\s*([+-]?)(\d{1,3}(?:,\d{3})+|\d+)(?:\.(\d+))?$/;
const MS_PER_DAY = 86_400_000;
const EPOCH = Date.UTC(1899, 11, 30);

/** The serial number of a calendar date, or undefined when there is no such day (2023-02-29). */
export function dateSerial(y: number, m: number, d: number): number | undefined {
  const time = Date.UTC(y, m - 1, d);
  const back = new Date(time);
  if (y < 1900 || back.getUTCFullYear() !== y || back.getUTCMonth() !== m - 1 || back.getUTCDate() !== d) return undefined;
  const serial = Math.round((time - EPOCH) / MS_PER_DAY);
  // The format counts a 29 February 1900 that never was: days before 1 March are one lower.
  return serial < 61 ? serial - 1 : serial;
}

/** A typed text as a spreadsheet takes it: "=…" a formula, numbers, percentages, dates, times, amounts of money, TRUE/FALSE, else the text. */
export function inputFromText(typed: string): CellInput {
  if (typed === '') return { value: null };
  if (typed.length > 1 && typed.startsWith('=')) return { value: null, formula: typed.slice(1) };
  const text = typed.trim();
  const percent = PERCENT.exec(text);
  if (percent) {
    const decimals = (percent[2] ?? percent[3] ?? '').length;
    return { value: Number(percent[1]) / 100, format: decimals ? `0.${'0'.repeat(Math.min(decimals, 10))}%` : '0%' };
  }
  const date = DATE.exec(text);
  if (date) {
    const serial = dateSerial(Number(date[1]), Number(date[3]), Number(date[4]));
    if (serial !== undefined) return { value: serial, format: date[2] === '-' ? 'yyyy-mm-dd' : 'yyyy/m/d' };
  }
  const time = TIME.exec(text);
  if (time) {
    const [h, m, sec] = [Number(time[5]), Number(time[6]), Number(time[7] ?? 0)];
    const day = time[1] ? dateSerial(Number(time[1]), Number(time[3]), Number(time[4])) : 0;
    if (h < 24 && m < 60 && sec < 60 && day !== undefined) {
      const clock = time[7] === undefined ? 'h:mm' : 'h:mm:ss';
      const dateFormat = time[2] === '/' ? 'yyyy/m/d' : 'yyyy-mm-dd';
      return { value: day + (h * 3600 + m * 60 + sec) / 86_400, format: time[1] ? `${dateFormat} ${clock}` : clock };
    }
  }
  const currency = CURRENCY.exec(text);
  if (currency && !(currency[1] && currency[3])) {
    const negative = currency[1] === '-' || currency[3] === '-';
    const amount = Number(`${currency[4]!.replace(/,/g, '')}.${currency[5] ?? ''}`);
    // The sign as typed (full-width ￥ as ¥, the same sign); cents shown when any were typed.
    const sign = currency[2] === '￥' ? '¥' : currency[2];
    const decimals = currency[5] ? Math.min(Math.max(currency[5].length, 2), 10) : 0;
    return { value: negative ? -amount : amount, format: `"${sign}"#,##0${decimals ? `.${'0'.repeat(decimals)}` : ''}` };
  }
  const thousands = THOUSANDS.exec(text);
  if (thousands) return { value: Number(text.replace(/,/g, '')), format: thousands[1] ? `#,##0.${'0'.repeat(Math.min(thousands[1].length, 10))}` : '#,##0' };
  const upper = text.toUpperCase();
  if (upper === 'TRUE' || upper === 'FALSE') return { value: upper === 'TRUE' };
  return { value: valueFromText(typed) };
}
