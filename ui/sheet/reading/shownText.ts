import { SSF } from '@e965/xlsx';
import type { CellValue } from '../cellValue';
import type { CellLook } from './sheetLook';

/**
 * A cell's text as the file shows it: its number format applied by the codec's formatter
 * (dates counted from 1904 where the workbook says so), TRUE and FALSE, error codes, and
 * numbers without a format in General (up to 15 significant digits, as spreadsheet programs
 * hold them). Computed only for cells in view.
 */
export function shownText(value: CellValue, look: CellLook | undefined, error: string | undefined, date1904: boolean): string {
  if (error !== undefined) return error;
  if (value === null) return '';
  if (typeof value === 'boolean') return value ? 'TRUE' : 'FALSE';
  const format = look?.format;
  if (typeof value === 'string') {
    if (!format || value === '' || format.indexOf('@') === -1) return value;
    return formatted(format, value, date1904) ?? value;
  }
  if (!format) return generalNumber(value);
  return formatted(format, value, date1904) ?? generalNumber(value);
}

function formatted(format: string, value: number | string, date1904: boolean): string | undefined {
  try {
    return SSF.format(format, value, { date1904 });
  } catch {
    return undefined;
  }
}

/** General: integers whole, others to 15 significant digits without trailing zeros, exponents only far out. */
export function generalNumber(value: number): string {
  if (!Number.isFinite(value)) return String(value);
  if (Object.is(value, -0) || value === 0) return '0';
  const magnitude = Math.abs(value);
  if (Number.isInteger(value) && magnitude < 1e15) return String(value);
  if (magnitude >= 1e15 || magnitude < 1e-9) {
    const [mantissa, exponent] = value.toExponential(14).split('e');
    const trimmed = mantissa!.replace(/\.?0+$/, '');
    const e = Number(exponent);
    return `${trimmed}E${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
  }
  return String(Number(value.toPrecision(15)));
}

/**
 * The code of a built-in number format. Id 14 is the system's short date, which the codec's
 * table spells with a two-digit year; spreadsheet programs show the year in full there.
 */
export function builtinFormat(id: number): string | undefined {
  if (id === 14) return 'm/d/yyyy';
  return (SSF.get_table() as Record<number, string | undefined>)[id];
}
