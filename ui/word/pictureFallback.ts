export const PICTURE_NOTICE_TEXT = '该图片格式暂不支持预览（如 EMF/WMF 矢量图），正文内容不受影响';
export const PICTURE_NOTICE_STYLE =
  'padding:12px;border:1px dashed #d9a300;border-radius:6px;color:#8a6d1a;font-size:13px;margin:8px 0;background:rgba(217,163,0,0.06)';

function replaceWithNotice(img: HTMLImageElement): void {
  const notice = img.ownerDocument.createElement('div');
  notice.textContent = PICTURE_NOTICE_TEXT;
  notice.setAttribute('style', PICTURE_NOTICE_STYLE);
  img.replaceWith(notice);
}

/**
 * Every picture now in the surface that cannot be shown gives way to a notice box in its place.
 * A picture without a source never reports a failure, so it gives way at once.
 */
export function replaceBrokenPictures(surface: HTMLElement): void {
  for (const img of Array.from(surface.querySelectorAll('img'))) {
    if (!img.getAttribute('src')) {
      replaceWithNotice(img);
      continue;
    }
    img.addEventListener('error', () => replaceWithNotice(img), { once: true });
  }
}
