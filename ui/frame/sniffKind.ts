// Which reader a file's bytes belong to, decided by content and never by the name: a compound file
// (legacy .doc/.xls/.ppt), a ZIP package (.docx/.xlsx/.pptx), a PDF, plain text, or none of these.

export type ContainerKind = 'ole2' | 'zip' | 'pdf' | 'text' | 'unknown';

const OLE2 = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
// Local file header, empty archive, spanned archive.
const ZIP = [
  [0x50, 0x4b, 0x03, 0x04],
  [0x50, 0x4b, 0x05, 0x06],
  [0x50, 0x4b, 0x07, 0x08],
];
const PDF = [0x25, 0x50, 0x44, 0x46, 0x2d]; // "%PDF-"
/** Readers accept a PDF header anywhere in the first kilobyte, after junk some writers put first. */
const PDF_SEARCH = 1024;
const TEXT_SAMPLE = 4096;

function startsWith(bytes: Uint8Array, signature: readonly number[], at = 0): boolean {
  if (bytes.length < at + signature.length) return false;
  return signature.every((b, i) => bytes[at + i] === b);
}

function toBytes(input: ArrayBuffer | ArrayBufferView): Uint8Array {
  return ArrayBuffer.isView(input) ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength) : new Uint8Array(input);
}

// Text: a byte-order mark, or a sample that is valid UTF-8 without control characters other than
// tab, line feed, form feed and carriage return. (Legacy single-byte text passes as long as it is ASCII.)
function looksLikeText(bytes: Uint8Array): boolean {
  if (startsWith(bytes, [0xef, 0xbb, 0xbf]) || startsWith(bytes, [0xff, 0xfe]) || startsWith(bytes, [0xfe, 0xff])) return true;
  const sample = bytes.subarray(0, TEXT_SAMPLE);
  for (const b of sample) if (b < 0x20 && b !== 0x09 && b !== 0x0a && b !== 0x0c && b !== 0x0d) return false;
  // A multi-byte character cut by the sample's end is not a fault of the file: decoding as a stream
  // keeps an unfinished last character for later instead of failing.
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(sample, { stream: sample.length < bytes.length });
    return true;
  } catch {
    return false;
  }
}

export function sniffContainer(input: ArrayBuffer | ArrayBufferView): ContainerKind {
  const bytes = toBytes(input);
  if (bytes.length === 0) return 'unknown';
  if (startsWith(bytes, OLE2)) return 'ole2';
  if (ZIP.some((signature) => startsWith(bytes, signature))) return 'zip';
  const head = bytes.subarray(0, PDF_SEARCH + PDF.length);
  for (let at = head.indexOf(PDF[0]); at >= 0; at = head.indexOf(PDF[0], at + 1)) {
    if (startsWith(head, PDF, at)) return 'pdf';
  }
  return looksLikeText(bytes) ? 'text' : 'unknown';
}
