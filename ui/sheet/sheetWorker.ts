// A worker that reads part of an XLSX package off the page's thread. Its jobs, answered in the
// order they come: the shared strings (answering first, when they outweigh the sheets, with the
// bytes of the table's last stretch to hand to the other worker), the sheets, or such a last
// stretch of shared strings; or room for the package's bytes (see readCellsInWorkers). A job the worker leaves to the workbook codec is answered with the reason.
import { sheetBuffers, tableBuffers, type TextTable } from './workbookCells';
import { readItems } from './xlsx/sharedStrings';
import { readSharedStringHalf, readSheetParts } from './xlsx/readPackage';

export type WorkerJob = { room: number } | { strings: ArrayBuffer } | { sheets: ArrayBuffer } | { tail: ArrayBuffer };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerJob>) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
};

let jobs: Promise<void> = Promise.resolve();

scope.onmessage = ({ data }) => {
  jobs = jobs.then(() => run(data)).catch((error: unknown) => scope.postMessage({ left: error instanceof Error ? error.message : String(error) }));
};

async function run(job: WorkerJob): Promise<void> {
  if ('room' in job) {
    // Fresh memory costs most where it is first written: here, not on the page's thread.
    const room = new Uint8Array(job.room).fill(0);
    scope.postMessage({ room: room.buffer }, [room.buffer]);
  } else if ('strings' in job) {
    const items = await readSharedStringHalf(new Uint8Array(job.strings), (tail) => scope.postMessage({ tail: tail.buffer }, [tail.buffer]));
    postWithTexts({ items: items ?? null }, items ? [items.table] : [], items ? tableBuffers(items.table) : []);
  } else if ('sheets' in job) {
    const read = await readSheetParts(new Uint8Array(job.sheets));
    postWithTexts({ read }, [read.texts], sheetBuffers(read));
  } else {
    const items = readItems(new Uint8Array(job.tail), 0);
    postWithTexts({ tailItems: items }, [items.table], tableBuffers(items.table));
  }
}

/**
 * Posts an answer whose text tables go first, a source to a message (see TextTableBuilder), each
 * table keeping one empty text per source in their stead (ReaderWorker puts them back).
 */
function postWithTexts(answer: object, tables: TextTable[], transfer: ArrayBuffer[]): void {
  for (const table of tables) {
    for (const source of table.sources) scope.postMessage({ source });
    table.sources = table.sources.map(() => '');
  }
  scope.postMessage(answer, transfer);
}
