import { readDoc, startEngine } from '../frame/engine';
import { convertDocx } from './convertDocx';
import type { WordReaders } from './loadWordFile';

/** The readers the view uses: the engine's Word 97-2003 reader (once the engine has started) and the DOCX converter. */
export const WORD_READERS: WordReaders = {
  readLegacy: async (bytes) => {
    await startEngine();
    return readDoc(bytes);
  },
  convert: convertDocx,
};
