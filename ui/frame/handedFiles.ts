import { extensionOf, type OpenedFile } from './fileIntake';

/**
 * A file the user named to the application (command line, the desktop's "Open With"): its name
 * and a one-time address on the page's own origin that serves its bytes. The host leaves these
 * records in `window.qlHandedFiles` and then fires HANDED_FILES_EVENT; shell/CONTRACT.md
 * describes the exchange.
 */
export interface HandedFile {
  readonly name: string;
  readonly url: string;
  /** The host's opaque id for the file's location, kept by the recent entry to reopen it. */
  readonly file?: string;
}

export const HANDED_FILES_EVENT = 'ql-handed-files';

declare global {
  interface Window {
    qlHandedFiles?: unknown[];
  }
}

function isHandedFile(value: unknown): value is HandedFile {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return (
    typeof record.name === 'string' &&
    typeof record.url === 'string' &&
    (record.file === undefined || typeof record.file === 'string')
  );
}

/** Empties the host's list, so that every record is read once however often this runs. */
export function takeHandedFiles(target: Window = window): HandedFile[] {
  const list = target.qlHandedFiles;
  return Array.isArray(list) ? list.splice(0).filter(isHandedFile) : [];
}

/** The file as the open dialog would give it, or nothing when the host cannot serve its bytes. */
export async function readHandedFile(handed: HandedFile): Promise<OpenedFile | undefined> {
  try {
    const response = await fetch(handed.url);
    if (!response.ok) return undefined;
    const buffer = await response.arrayBuffer();
    return { name: handed.name, ext: extensionOf(handed.name), buffer, ...(handed.file ? { fileId: handed.file } : {}) };
  } catch {
    return undefined;
  }
}

export function unreadableMessage(names: readonly string[]): string {
  return `无法打开${names.map((n) => `“${n}”`).join('、')}：文件不存在或无法读取。`;
}

// One file after another across all hand-overs, so tabs keep the order the files were named in.
let reading: Promise<void> = Promise.resolve();

/**
 * Opens every file the host has handed over and every file it hands over later, in order, with
 * `open` (the same step as a file chosen in the open dialog). Files that cannot be read open
 * nothing; one alert names them. Returns the function that stops listening.
 */
export function receiveHandedFiles(open: (file: OpenedFile) => void, target: Window = window): () => void {
  const takeAll = () => {
    const batch = takeHandedFiles(target);
    if (batch.length === 0) return;
    reading = reading
      .then(async () => {
        const unreadable: string[] = [];
        for (const handed of batch) {
          const file = await readHandedFile(handed);
          if (file) open(file);
          else unreadable.push(handed.name);
        }
        if (unreadable.length > 0) target.alert(unreadableMessage(unreadable));
      })
      // A batch that fails must not hold back the files handed over after it.
      .catch(() => undefined);
  };
  target.addEventListener(HANDED_FILES_EVENT, takeAll);
  takeAll();
  return () => target.removeEventListener(HANDED_FILES_EVENT, takeAll);
}
