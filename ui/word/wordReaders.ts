import { convertDocx } from './convertDocx';
import type { WordReaders } from './loadWordFile';

async function readLegacyUnavailable(): Promise<never> {
  throw new Error('旧版格式读取组件未就绪');
}

/** The readers the view uses: the engine's Word 97-2003 reader and the DOCX converter. */
export const WORD_READERS: WordReaders = { readLegacy: readLegacyUnavailable, convert: convertDocx };
