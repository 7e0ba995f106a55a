import { isCompoundFile } from '../frame/fileIntake';
import type { DocBlock } from '../frame/engineReaders';
import { docModelOf } from './reading/docModel';
import type { WordDocument } from './reading/model';
import { openDocx } from './reading/readDocx';

export interface LoadedWord {
  model: WordDocument;
  /** The file was a Word 97-2003 document: a save writes a new package. */
  legacy: boolean;
}

/** A document being read: its model fills as `readMore` reads on; `finish` completes it. */
export interface WordReading extends LoadedWord {
  /** Reads on until `until` (a performance.now() moment); true once the body is read. */
  readMore(until: number): boolean;
  finish(): Promise<WordDocument>;
}

export interface LegacyReader {
  (bytes: ArrayBuffer): Promise<DocBlock[]>;
}

export function legacyFailure(message: string): string {
  return `旧版 Word 97-2003 文档（.doc）读取失败（${message}）。请用 Word/WPS 打开后「另存为 .docx」再打开。`;
}

function pictureUrl(bytes: Uint8Array, type: string): string {
  return URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
}

/** Reads by content: compound-file bytes go to the .doc reader, anything else is read as a package. */
export async function loadWordDocument(buffer: ArrayBuffer, readLegacy: LegacyReader): Promise<WordReading> {
  if (isCompoundFile(buffer)) {
    let blocks: DocBlock[];
    try {
      blocks = await readLegacy(buffer.slice(0));
    } catch (error) {
      throw new Error(legacyFailure(error instanceof Error ? error.message : String(error)));
    }
    const model = docModelOf(blocks);
    return { model, legacy: true, readMore: () => true, finish: async () => model };
  }
  const canMakeUrls = typeof URL.createObjectURL === 'function';
  const reading = await openDocx(buffer, canMakeUrls ? { pictureUrl } : {});
  return { ...reading, legacy: false };
}
