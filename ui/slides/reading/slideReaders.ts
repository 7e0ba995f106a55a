import { readPpt, startEngine } from '../../frame/engine';
import type { SlideReaders } from './readSlideFile';
import { readPresentation } from './readPresentation';

/** The readers the view uses: the engine's PowerPoint 97-2003 reader (once started) and the package reader. */
export const SLIDE_READERS: SlideReaders = {
  readLegacy: async (bytes) => {
    await startEngine();
    return readPpt(bytes);
  },
  readPackage: readPresentation,
};
