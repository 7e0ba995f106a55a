import { PDFDocument, degrees } from 'pdf-lib';
import { displayedBox, imagePlacement } from './pagePlacement';

/**
 * Lays a full-page PNG over each of the first `pageCount` pages of a copy of the PDF and returns
 * the saved bytes. Pages are made and embedded one at a time so that only one page image is
 * held uncompressed at once. Encrypted files are refused by the writer, which ends the save.
 */
export async function writeAnnotatedCopy(
  buffer: ArrayBuffer,
  pageCount: number,
  pagePng: (index: number) => Promise<Uint8Array>,
): Promise<Uint8Array> {
  const doc = await PDFDocument.load(new Uint8Array(buffer.slice(0)));
  for (let index = 0; index < pageCount; index++) {
    const page = doc.getPage(index);
    const image = await doc.embedPng(await pagePng(index));
    // Compress now: left to the final save, every page's decoded pixels would pile up.
    await image.embed();
    const place = imagePlacement(displayedBox(page.getCropBox(), page.getMediaBox()), page.getRotation().angle);
    page.drawImage(image, { x: place.x, y: place.y, width: place.width, height: place.height, rotate: degrees(place.rotate) });
  }
  return doc.save();
}
