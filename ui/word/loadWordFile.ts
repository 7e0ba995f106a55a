import { isCompoundFile } from '../frame/fileIntake';
import { fillWithDocBlocks, type DocBlock } from './docBlocks';
import { replaceBrokenPictures } from './pictureFallback';

export const LEGACY_NOTICE = '.doc 旧版格式：已按纯文本 + 表格读取（保文字、不保排版），可直接编辑后「另存为 docx」。';
export const DROPPED_NOTICE = '部分样式/元素未保留（如复杂表格、页眉页脚），属 MVP 已知边界。';
export const FAILURE_PREFIX = '解析失败：';

export function legacyFailureNotice(message: string): string {
  return `${FAILURE_PREFIX}旧版 Word 97-2003 二进制格式（.doc）读取失败（${message}）。请用 Word/WPS 打开后「另存为 .docx」再打开。`;
}

/** What reading a Word file gave, before anything is put into the surface. */
export type WordContent =
  | { kind: 'blocks'; blocks: DocBlock[] }
  | { kind: 'html'; html: string; dropped: boolean }
  | { kind: 'failed'; notice: string };

export interface WordReaders {
  /** The Word 97-2003 reader; may wait for its engine to start. */
  readLegacy(bytes: ArrayBuffer): Promise<DocBlock[]>;
  convert(bytes: ArrayBuffer): Promise<{ html: string; dropped: boolean }>;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Reads the file by its content: compound-file bytes are a legacy document, anything else goes to the converter. */
export async function readWordFile(buffer: ArrayBuffer, readers: WordReaders): Promise<WordContent> {
  if (isCompoundFile(buffer)) {
    try {
      return { kind: 'blocks', blocks: await readers.readLegacy(buffer.slice(0)) };
    } catch (error) {
      return { kind: 'failed', notice: legacyFailureNotice(messageOf(error)) };
    }
  }
  try {
    const { html, dropped } = await readers.convert(buffer.slice(0));
    return { kind: 'html', html, dropped };
  } catch (error) {
    return { kind: 'failed', notice: FAILURE_PREFIX + messageOf(error) };
  }
}

/** Puts what was read into the surface and returns the notice to show; a failure leaves the surface as it was. */
export function showWordContent(surface: HTMLElement, content: WordContent): string {
  switch (content.kind) {
    case 'blocks':
      fillWithDocBlocks(surface, content.blocks);
      return LEGACY_NOTICE;
    case 'html':
      surface.innerHTML = content.html;
      replaceBrokenPictures(surface);
      return content.dropped ? DROPPED_NOTICE : '';
    case 'failed':
      return content.notice;
  }
}
