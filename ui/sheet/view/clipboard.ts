/** A block of shown texts as tab-separated lines (fields holding tabs, breaks or quotes quoted). */
export function toTsv(rows: readonly (readonly string[])[]): string {
  return rows.map((row) => row.map(tsvField).join('\t')).join('\r\n');
}

function tsvField(text: string): string {
  return /[\t\r\n"]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** The same block as an HTML table, for programs that paste formatted. */
export function toHtmlTable(rows: readonly (readonly string[])[]): string {
  const escape = (t: string) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\n/g, '<br>');
  return `<table>${rows.map((row) => `<tr>${row.map((t) => `<td>${escape(t)}</td>`).join('')}</tr>`).join('')}</table>`;
}

/** Tab-separated text as rows of fields; quoted fields may hold tabs, breaks and doubled quotes. A final line break ends the block. */
export function fromTsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let i = 0;
  const n = text.length;
  let quotedStart = true;
  while (i < n) {
    const ch = text[i]!;
    if (quotedStart && ch === '"') {
      const close = closingQuote(text, i + 1);
      if (close !== -1) {
        field = text.slice(i + 1, close).replace(/""/g, '"');
        i = close + 1;
        quotedStart = false;
        continue;
      }
    }
    quotedStart = false;
    if (ch === '\t') {
      row.push(field);
      field = '';
      quotedStart = true;
    } else if (ch === '\r' || ch === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
      quotedStart = true;
      if (ch === '\r' && text[i + 1] === '\n') i++;
    } else field += ch;
    i++;
  }
  if (field !== '' || row.length > 0) {
    row.push(field);
    rows.push(row);
  }
  return rows;
}

/** The quote ending a quoted field (one followed by a separator or the end), or -1. */
function closingQuote(text: string, from: number): number {
  for (let i = from; i < text.length; i++) {
    if (text[i] !== '"') continue;
    if (text[i + 1] === '"') {
      i++;
      continue;
    }
    const after = text[i + 1];
    return after === undefined || after === '\t' || after === '\r' || after === '\n' ? i : -1;
  }
  return -1;
}
