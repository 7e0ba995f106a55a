// Small PDFs written byte by byte for tests: exactly the structures a test is about, with a
// correct cross-reference table.

/** A PDF of the given objects (numbered from 1, the first being the catalog). */
export function buildPdf(objects: readonly string[]): Uint8Array {
  let out = '%PDF-1.7\n%\xe2\xe3\xcf\xd3\n';
  const offsets = objects.map((body, i) => {
    const at = out.length;
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  out += offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('');
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Uint8Array.from(out, (c) => c.charCodeAt(0) & 0xff);
}

function stream(content: string): string {
  return `<< /Length ${content.length} >>\nstream\n${content}\nendstream`;
}

export const EXTERNAL_URL = 'https://example.com/qinglan';

/**
 * Two Letter pages of Latin text, an outline (a chapter holding a section), a link on page 1 to
 * page 2, an external link, and a note annotation already in the file.
 */
export function navigablePdf(): Uint8Array {
  const page1 = 'BT /F1 24 Tf 72 700 Td (Hello PDF world) Tj ET\nBT /F1 14 Tf 72 610 Td (Go to page two) Tj ET\nBT /F1 14 Tf 72 510 Td (Visit the site) Tj ET';
  const page2 = 'BT /F1 24 Tf 72 700 Td (Second page target) Tj ET';
  return buildPdf([
    '<< /Type /Catalog /Pages 2 0 R /Outlines 7 0 R /PageMode /UseOutlines >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << /Font << /F1 12 0 R >> >> /Annots [9 0 R 10 0 R 13 0 R] >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R /Resources << /Font << /F1 12 0 R >> >> >>',
    stream(page1),
    stream(page2),
    '<< /Type /Outlines /First 8 0 R /Last 8 0 R /Count 2 >>',
    '<< /Title (Chapter One) /Parent 7 0 R /Dest [4 0 R /XYZ 0 400 0] /First 11 0 R /Last 11 0 R /Count 1 >>',
    '<< /Type /Annot /Subtype /Link /Rect [70 600 250 630] /Border [0 0 0] /Dest [4 0 R /XYZ 0 792 0] >>',
    `<< /Type /Annot /Subtype /Link /Rect [70 500 250 530] /Border [0 0 0] /A << /S /URI /URI (${EXTERNAL_URL}) >> >>`,
    '<< /Title (Section Start) /Parent 8 0 R /Dest [3 0 R /XYZ 0 792 0] >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    '<< /Type /Annot /Subtype /Text /Rect [400 700 420 720] /Contents (Existing note) /T (Reviewer) >>',
  ]);
}

/**
 * One Letter page with 宋体宋体 in large type, in SimSun named but not embedded (a CID font with
 * GB1 ordering, as office programs write it when embedding is off). The text sits in the page's
 * box x 72–472, y 600–700 (points from the bottom).
 */
export function simSunPdf(): Uint8Array {
  const content = 'BT /F1 100 Tf 72 610 Td <5B8B4F535B8B4F53> Tj ET';
  return buildPdf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    stream(content),
    '<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /UniGB-UCS2-H /DescendantFonts [6 0 R] >>',
    '<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SimSun /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> /FontDescriptor 7 0 R /DW 1000 >>',
    '<< /Type /FontDescriptor /FontName /SimSun /Flags 6 /FontBBox [0 -141 1000 859] /ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 859 /StemV 80 >>',
  ]);
}
