/** One file read into memory. `buffer` is never modified; consumers pass copies to components that take buffers over. */
export interface OpenedFile {
  readonly name: string;
  readonly ext: string;
  readonly buffer: ArrayBuffer;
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

/** Opens the host's file chooser; resolves with the chosen file, or undefined when nothing usable came back. */
export function pickFile(): Promise<OpenedFile | undefined> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = ACCEPTED_TYPES;
    input.multiple = false;
    input.addEventListener('change', () => {
      const chosen = input.files?.[0];
      if (!chosen) {
        resolve(undefined);
        return;
      }
      chosen.arrayBuffer().then(
        (buffer) => resolve({ name: chosen.name, ext: extensionOf(chosen.name), buffer }),
        () => resolve(undefined),
      );
    });
    // A cancelled chooser may never report back; the promise then simply stays pending.
    input.addEventListener('cancel', () => resolve(undefined));
    input.click();
  });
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

/** Offers content as a download under `name`; the host decides where it lands. */
export async function saveDownload(name: string, content: DownloadContent): Promise<DownloadOutcome> {
  const url = URL.createObjectURL(toBlob(content));
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = name;
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
  return { name };
}
