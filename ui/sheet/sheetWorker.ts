// A worker that reads one half of an XLSX package off the page's thread: its shared strings or
// its sheets. It answers one message — the file's bytes and the half — with what it read, or
// with the reason it leaves the file to the workbook codec.
import { sheetBuffers, tableBuffers } from './workbookCells';
import { readSharedStringPart, readSheetParts } from './xlsx/readPackage';

export type WorkerHalf = 'strings' | 'sheets';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<{ bytes: ArrayBuffer; half: WorkerHalf }>) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
};

scope.onmessage = ({ data }) => {
  const bytes = new Uint8Array(data.bytes);
  const reading =
    data.half === 'strings'
      ? readSharedStringPart(bytes).then((shared) => scope.postMessage({ shared }, tableBuffers(shared.table)))
      : readSheetParts(bytes).then((read) => scope.postMessage({ read }, sheetBuffers(read)));
  reading.catch((error: unknown) => scope.postMessage({ left: error instanceof Error ? error.message : String(error) }));
};
