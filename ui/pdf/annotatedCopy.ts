import { PDFDocument, PDFName, drawObject, popGraphicsState, pushGraphicsState, rotateDegrees, scale, translate, type PDFPage } from 'pdf-lib';
import type { OverlayImage } from './overlayImage';
import { displayedBox, imagePlacement, partPlacement } from './pagePlacement';

// The writer yields to the page between batches of objects; each yield costs a timer's delay, so
// batches are made about as large as keeps each one short (a few tens of milliseconds).
const OBJECTS_PER_TICK = 500;

/** The overlay as an RGB image whose soft mask is its coverage, so that the page shows through around the ink. */
function embedOverlay(doc: PDFDocument, image: OverlayImage) {
  const { context } = doc;
  const plane = (colorSpace: string) => ({
    Type: 'XObject',
    Subtype: 'Image',
    Width: image.width,
    Height: image.height,
    ColorSpace: colorSpace,
    BitsPerComponent: 8,
    Filter: 'FlateDecode',
  });
  const coverage = context.register(context.stream(image.alpha, plane('DeviceGray')));
  return context.register(context.stream(image.rgb, { ...plane('DeviceRGB'), SMask: coverage }));
}

function layOverlay(doc: PDFDocument, page: PDFPage, image: OverlayImage): void {
  const { context } = doc;
  // The page's own drawing is closed in its own graphics state, so that whatever it leaves
  // behind (a transform, a clip) cannot move or cut the image laid over it.
  page.node.normalize();
  page.node.wrapContentStreams(
    context.register(context.contentStream([pushGraphicsState()])),
    context.register(context.contentStream([popGraphicsState()])),
  );
  const name: PDFName = page.node.newXObject('QlNotes', embedOverlay(doc, image));
  const whole = imagePlacement(displayedBox(page.getCropBox(), page.getMediaBox()), page.getRotation().angle);
  const place = partPlacement(whole, image);
  page.pushOperators(
    pushGraphicsState(),
    translate(place.x, place.y),
    rotateDegrees(place.rotate),
    scale(place.width, place.height),
    drawObject(name),
    popGraphicsState(),
  );
}

/**
 * A copy of the PDF with the annotation image of each of its first `pageCount` pages laid over
 * that page; pages without one are left as they are. Images are made one page at a time, so that
 * only one page's pixels are held uncompressed at once. Encrypted files are refused by the
 * writer, which ends the save.
 */
export async function writeAnnotatedCopy(
  buffer: ArrayBuffer,
  pageCount: number,
  overlayOf: (index: number) => Promise<OverlayImage | undefined>,
): Promise<Uint8Array> {
  const bytes = new Uint8Array(buffer.slice(0));
  const doc = await PDFDocument.load(bytes, { parseSpeed: OBJECTS_PER_TICK });
  for (let index = 0; index < pageCount; index++) {
    const image = await overlayOf(index);
    if (image) layOverlay(doc, doc.getPage(index), image);
  }
  return doc.save({ objectsPerTick: OBJECTS_PER_TICK });
}
