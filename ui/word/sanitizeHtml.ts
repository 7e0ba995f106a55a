import DOMPurify from 'dompurify';

/**
 * The converter's HTML comes from an untrusted file and goes into the page as markup: keep its
 * structure and embedded pictures, drop scripts, handlers, frames and `javascript:` links, and
 * keep pictures to `data:` sources so that opening a document never reaches out to the network.
 */
export function sanitizeDocxHtml(html: string): string {
  const purifier = DOMPurify(window);
  purifier.addHook('uponSanitizeAttribute', (node, data) => {
    if (node.nodeName === 'IMG' && (data.attrName === 'src' || data.attrName === 'srcset')) {
      if (data.attrName === 'srcset' || !/^data:image\//i.test(data.attrValue.trim())) data.keepAttr = false;
    }
  });
  return purifier.sanitize(html, { FORBID_TAGS: ['style', 'form', 'input', 'button', 'textarea', 'select'] });
}
