import mammoth from 'mammoth';
import { assertUnpackedSizeWithinLimit } from '../frame/packageSize';
import { sanitizeDocxHtml } from './sanitizeHtml';

export interface ConvertedDocx {
  /** Sanitised HTML, ready to be inserted as markup. */
  html: string;
  /** The converter reported that it left something out. */
  dropped: boolean;
}

/**
 * Converts a DOCX package; fails with the converter's own error, or before converting when the
 * package declares an unpacked size beyond the limit. The caller's bytes are not handed over.
 */
export async function convertDocx(bytes: ArrayBuffer): Promise<ConvertedDocx> {
  assertUnpackedSizeWithinLimit(bytes);
  const result = await mammoth.convertToHtml({ arrayBuffer: bytes.slice(0) });
  return { html: sanitizeDocxHtml(result.value), dropped: result.messages.length > 0 };
}
