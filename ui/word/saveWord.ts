import type { WordDocument } from './reading/model';
import { readDocx } from './reading/readDocx';
import { replacePart, newPackage } from './writing/packageBytes';
import { wholeBodyXml } from './writing/wholeBody';
import { writeMainPart, type SurfaceEdits } from './writing/writeBody';

/** The saved file's bytes: the original package with the main part respliced, or a new package for a .doc. */
export async function wordBytes(original: ArrayBuffer, model: WordDocument, edits: SurfaceEdits, legacy: boolean): Promise<Uint8Array> {
  if (legacy) return newPackage(wholeBodyXml(model, edits));
  // The part goes back as UTF-8 whatever it was stored in; its declaration must say so.
  const text = writeMainPart(model, edits).replace(/^(\s*<\?xml[^>]*encoding=["'])utf-16(["'])/i, '$1UTF-8$2');
  return replacePart(original, model.partPath, text);
}

/** The product's own reader must take the saved bytes back, or the save is refused. */
export async function readBack(bytes: Uint8Array): Promise<void> {
  const model = await readDocx(bytes);
  if (model.blocks.length === 0 && model.partText.length === 0) throw new Error('empty');
}
