/**
 * A formula's relative references moved by (rows, cols), as a shared formula reads at another
 * cell of its group. Absolute parts ($A$1), texts in quotes and names stay as they are; a
 * reference moved off the sheet becomes #REF!.
 */
export function shiftFormula(formula: string, rows: number, cols: number): string {
  if (rows === 0 && cols === 0) return formula;
  let out = '';
  let i = 0;
  const n = formula.length;
  while (i < n) {
    const ch = formula[i]!;
    if (ch === '"') {
      const end = formula.indexOf('"', i + 1);
      const stop = end === -1 ? n : end + 1;
      out += formula.slice(i, stop);
      i = stop;
      continue;
    }
    if (ch === "'") {
      const end = formula.indexOf("'", i + 1);
      const stop = end === -1 ? n : end + 1;
      out += formula.slice(i, stop);
      i = stop;
      continue;
    }
    REFERENCE.lastIndex = i;
    const m = REFERENCE.exec(formula);
    const before = i > 0 ? formula[i - 1]! : '';
    if (m && m.index === i && !/[\w.]/.test(before)) {
      const [, colAbs, letters, rowAbs, digits] = m;
      const after = formula[REFERENCE.lastIndex] ?? '';
      if (!/[\w(]/.test(after)) {
        const col = colAbs ? columnNumber(letters!) : columnNumber(letters!) + cols;
        const row = rowAbs ? Number(digits) : Number(digits) + rows;
        out += col < 1 || col > 16384 || row < 1 || row > 1048576 ? '#REF!' : `${colAbs}${columnLetters(col)}${rowAbs}${row}`;
        i = REFERENCE.lastIndex;
        continue;
      }
    }
    // Names and functions pass whole, so that a name like LOG10 is never read as a reference.
    const word = /^[A-Za-z_\\][\w.]*/.exec(formula.slice(i, i + 256));
    if (word) {
      out += word[0];
      i += word[0].length;
      continue;
    }
    out += ch;
    i++;
  }
  return out;
}

const REFERENCE = /(\$?)([A-Z]{1,3})(\$?)(\d{1,7})/y;

function columnNumber(letters: string): number {
  let n = 0;
  for (let k = 0; k < letters.length; k++) n = n * 26 + (letters.charCodeAt(k) - 64);
  return n;
}

function columnLetters(n: number): string {
  let s = '';
  for (let c = n; c > 0; c = Math.floor((c - 1) / 26)) s = String.fromCharCode(((c - 1) % 26) + 65) + s;
  return s;
}
