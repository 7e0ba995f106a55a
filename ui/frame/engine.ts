import createQlEngine from 'ql-engine-wasm';
import { engineReaders, type DocBlock, type PptContent } from './engineReaders';

export type { DocBlock, PptContent };

const readers = engineReaders(createQlEngine);

/** Instantiates the engine once (asynchronously); idempotent, the start is shared. */
export function startEngine(): Promise<void> {
  return readers.startEngine();
}

/** Reads a Word 97-2003 binary document. Needs `startEngine` resolved; throws Error(reader's message). */
export function readDoc(bytes: ArrayBuffer | Uint8Array): DocBlock[] {
  return readers.readDoc(bytes);
}

/** Reads a PowerPoint 97-2003 binary presentation. Needs `startEngine` resolved; throws Error(reader's message). */
export function readPpt(bytes: ArrayBuffer | Uint8Array): PptContent {
  return readers.readPpt(bytes);
}
