import { PDFDocument, PDFName, drawObject, popGraphicsState, pushGraphicsState, rotateDegrees, scale, translate } from 'pdf-lib';
import type { PageImage } from './pageImage';
import { displayedBox, imagePlacement } from './pagePlacement';

/**
 * Lays a full-page image over each of the first `pageCount` pages of a copy of the PDF and returns
 * the saved bytes. Images are made one page at a time, so that only one page's pixels are held
 * uncompressed at once. Encrypted files are refused by the writer, which ends the save.
 */
export async function writeAnnotatedCopy(
  buffer: ArrayBuffer,
  pageCount: number,
  pageImage: (index: number) => Promise<PageImage>,
): Promise<Uint8Array> {
  const doc = await PDFDocument.load(new Uint8Array(buffer.slice(0)));
  const { context } = doc;
  for (let index = 0; index < pageCount; index++) {
    const page = doc.getPage(index);
    const image = await pageImage(index);
    const imageRef = context.register(
      context.stream(image.data, {
        Type: 'XObject',
        Subtype: 'Image',
        Width: image.width,
        Height: image.height,
        ColorSpace: 'DeviceRGB',
        BitsPerComponent: 8,
        Filter: 'FlateDecode',
      }),
    );
    // The page's own drawing is closed in its own graphics state, so that whatever it leaves
    // behind (a transform, a clip) cannot move or cut the image laid over it.
    page.node.normalize();
    page.node.wrapContentStreams(
      context.register(context.contentStream([pushGraphicsState()])),
      context.register(context.contentStream([popGraphicsState()])),
    );
    const name: PDFName = page.node.newXObject('QlPage', imageRef);
    const place = imagePlacement(displayedBox(page.getCropBox(), page.getMediaBox()), page.getRotation().angle);
    page.pushOperators(
      pushGraphicsState(),
      translate(place.x, place.y),
      rotateDegrees(place.rotate),
      scale(place.width, place.height),
      drawObject(name),
      popGraphicsState(),
    );
  }
  return doc.save();
}
