import DOMPurify from 'dompurify';

/**
 * Pasted HTML as the surface may take it: paragraphs, line breaks, bold, italic and underline;
 * every other element gives way to its text, and nothing keeps an attribute (no styles, links,
 * handlers or ids that could pose as the document's own).
 */
export function sanitizePaste(html: string): string {
  const purifier = DOMPurify(window);
  return purifier.sanitize(html, {
    ALLOWED_TAGS: ['p', 'div', 'br', 'b', 'strong', 'i', 'em', 'u', 'li', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'tr'],
    ALLOWED_ATTR: [],
    ALLOW_DATA_ATTR: false,
    KEEP_CONTENT: true,
  })
    .replace(/<(\/?)(?:div|li|h[1-6]|tr)>/g, '<$1p>');
}
