import { saveDownload, type DownloadContent } from './fileIntake';
import { showNotice } from './notices';

/** A save whose bytes do not read back is refused with this text; nothing is written. */
export const UNREADABLE_SAVE = '保存失败：生成的文件无法正确读回，已取消保存，原文件和编辑内容均未改动。';

function bytesOf(content: DownloadContent): Promise<Uint8Array> | Uint8Array {
  if (content instanceof Blob) return content.arrayBuffer().then((b) => new Uint8Array(b));
  if (content instanceof ArrayBuffer) return new Uint8Array(content);
  if (ArrayBuffer.isView(content)) return new Uint8Array(content.buffer, content.byteOffset, content.byteLength);
  return Uint8Array.from(content as ArrayLike<number>);
}

/**
 * Every viewer's save ends here: `readBack` (the product's own reader of the saved kind) must
 * accept the bytes before they are offered, then the download is written and a notice names the
 * file as written. Resolves true when the file was saved; a refused or failed save shows why and
 * resolves false, leaving the view and its edits as they were.
 */
export async function saveAndTell(
  name: string,
  content: DownloadContent,
  readBack?: (bytes: Uint8Array) => Promise<unknown> | unknown,
): Promise<boolean> {
  if (readBack) {
    try {
      await readBack(await bytesOf(content));
    } catch {
      showNotice(UNREADABLE_SAVE, { tone: 'error' });
      return false;
    }
  }
  try {
    const outcome = await saveDownload(name, content);
    showNotice(`已保存到「下载」：${outcome.name}`, outcome.reveal ? { action: { label: '打开所在文件夹', run: outcome.reveal } } : {});
    return true;
  } catch (error) {
    showNotice(`保存失败：${error instanceof Error ? error.message : String(error)}`, { tone: 'error' });
    return false;
  }
}
