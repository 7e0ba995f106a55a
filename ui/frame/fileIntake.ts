import { chosenFiles, downloadReport, revealDownload } from './host';

/** One file read into memory. `buffer` is never modified; consumers pass copies to components that take buffers over. */
export interface OpenedFile {
  readonly name: string;
  readonly ext: string;
  readonly buffer: ArrayBuffer;
  /** The host's opaque id for the file's location, kept in the recent entry to reopen it; never a path. */
  readonly fileId?: string;
}

export const ACCEPTED_TYPES = '.doc,.docx,.xls,.xlsx,.ppt,.pptx,.pdf';

export const COMPOUND_FILE_SIGNATURE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1] as const;

export const OBJECT_URL_LIFETIME_MS = 4000;

export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export function isCompoundFile(buffer: ArrayBuffer | ArrayBufferView): boolean {
  const bytes = ArrayBuffer.isView(buffer)
    ? new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength)
    : new Uint8Array(buffer);
  if (bytes.length < COMPOUND_FILE_SIGNATURE.length) return false;
  return COMPOUND_FILE_SIGNATURE.every((b, i) => bytes[i] === b);
}

/**
 * Opens the host's file chooser for one or more files; resolves with the chosen files in the
 * dialog's order (those that could not be read left out), or an empty list when nothing was chosen.
 */
export function pickFiles(): Promise<OpenedFile[]> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = ACCEPTED_TYPES;
    input.multiple = true;
    input.addEventListener('change', () => {
      const chosen = [...(input.files ?? [])];
      void readChosen(chosen).then(resolve);
    });
    // A cancelled chooser may never report back; the promise then simply stays pending.
    input.addEventListener('cancel', () => resolve([]));
    input.click();
  });
}

async function readChosen(chosen: File[]): Promise<OpenedFile[]> {
  if (chosen.length === 0) return [];
  // The host names each file of its dialog's answer with an id; paired by place and name.
  const ids = await chosenFiles();
  const sameAnswer = ids.length === chosen.length && ids.every((c, i) => c.name === chosen[i]!.name);
  const files: OpenedFile[] = [];
  for (const [i, file] of chosen.entries()) {
    try {
      const buffer = await file.arrayBuffer();
      const fileId = sameAnswer ? ids[i]!.file : undefined;
      files.push({ name: file.name, ext: extensionOf(file.name), buffer, ...(fileId ? { fileId } : {}) });
    } catch {
      // A file that vanished between choosing and reading opens nothing.
    }
  }
  return files;
}

export type DownloadContent = Blob | ArrayBuffer | ArrayBufferView | ArrayLike<number>;

function toBlob(content: DownloadContent): Blob {
  if (content instanceof Blob) return content;
  if (content instanceof ArrayBuffer) return new Blob([new Uint8Array(content)]);
  if (ArrayBuffer.isView(content)) {
    return new Blob([new Uint8Array(content.buffer, content.byteOffset, content.byteLength).slice()]);
  }
  return new Blob([Uint8Array.from(content as ArrayLike<number>)]);
}

/** What became of a download: the name it was written under, and how to show it in its folder where the host can. */
export interface DownloadOutcome {
  readonly name: string;
  readonly reveal?: () => void;
}

/**
 * Offers content as a download under `name`; the host decides where it lands and reports the name
 * it wrote (a counter added when the name was taken), or fails the save when it could not write.
 * In a plain browser the outcome is the suggested name.
 */
export async function saveDownload(name: string, content: DownloadContent): Promise<DownloadOutcome> {
  const url = URL.createObjectURL(toBlob(content));
  const reported = downloadReport(url);
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = name;
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
  const report = await reported;
  if (!report) return { name };
  if (!report.ok) throw new Error(`无法写入「下载」文件夹：${report.name}`);
  const id = report.download;
  return { name: report.name, reveal: id ? () => void revealDownload(id) : undefined };
}
