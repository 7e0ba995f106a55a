import { isCompoundFile } from '../frame/fileIntake';
import type { DocBlock } from '../frame/engineReaders';
import { docModelOf } from './reading/docModel';
import type { WordDocument } from './reading/model';
import { readDocx } from './reading/readDocx';

export interface LoadedWord {
  model: WordDocument;
  /** The file was a Word 97-2003 document: a save writes a new package. */
  legacy: boolean;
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
export async function loadWordDocument(buffer: ArrayBuffer, readLegacy: LegacyReader): Promise<LoadedWord> {
  if (isCompoundFile(buffer)) {
    let blocks: DocBlock[];
    try {
      blocks = await readLegacy(buffer.slice(0));
    } catch (error) {
      throw new Error(legacyFailure(error instanceof Error ? error.message : String(error)));
    }
    return { model: docModelOf(blocks), legacy: true };
  }
  const canMakeUrls = typeof URL.createObjectURL === 'function';
  return { model: await readDocx(buffer, canMakeUrls ? { pictureUrl } : {}), legacy: false };
}
