import { readDoc, startEngine } from '../frame/engine';
import type { LegacyReader } from './loadWordDocument';

/** The engine's Word 97-2003 reader, once the engine has started. */
export const WORD_READERS: { readLegacy: LegacyReader } = {
  readLegacy: async (bytes) => {
    await startEngine();
    return readDoc(bytes);
  },
};
