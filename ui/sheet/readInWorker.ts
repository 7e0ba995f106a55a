import type { WorkerHalf } from './sheetWorker';
import SheetReader from './sheetWorker?worker&inline';
import { sharedStringsHold, type SharedTexts, type SheetsRead, type TextTable, type WorkbookCells } from './workbookCells';
import type { WorkSlicer } from './workSlicer';

interface Answer {
  shared?: SharedTexts;
  read?: SheetsRead;
}

/**
 * Reads a package's cells in two workers at once — one for the shared strings, one for the
 * sheets — and meanwhile cuts the shared strings into texts on the page, a slice at a time.
 * Undefined when a worker leaves the file to the codec or cannot run; rejects when `signal`
 * aborts (the workers are then stopped).
 */
export async function readCellsInWorkers(bytes: Uint8Array, signal: AbortSignal, slicer: WorkSlicer): Promise<WorkbookCells | undefined> {
  const stopBoth = new AbortController();
  const stop = () => stopBoth.abort();
  signal.addEventListener('abort', stop, { once: true });
  try {
    const strings = runWorker('strings', bytes.slice(), stopBoth.signal);
    const sheets = runWorker('sheets', bytes, stopBoth.signal);
    // The other half is of no use once one is left to the codec.
    for (const half of [strings, sheets]) half.then((answer) => (answer?.shared || answer?.read ? undefined : stop()), stop);
    const cut = strings.then((answer) => answer?.shared && cutTexts(answer.shared.table, slicer));
    const [s, r, sharedCut] = await Promise.all([strings, sheets, cut]);
    signal.throwIfAborted();
    if (!s?.shared || !r?.read || !sharedStringsHold(s.shared, r.read)) return undefined;
    return { ...r.read, shared: s.shared, sharedCut };
  } catch (error) {
    if (signal.aborted) throw error;
    return undefined;
  } finally {
    signal.removeEventListener('abort', stop);
  }
}

function runWorker(half: WorkerHalf, bytes: Uint8Array, signal: AbortSignal): Promise<Answer | undefined> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve(undefined);
    let worker: Worker;
    try {
      worker = new SheetReader();
    } catch {
      return resolve(undefined);
    }
    const finish = (answer: Answer | undefined) => {
      worker.terminate();
      signal.removeEventListener('abort', abort);
      resolve(answer);
    };
    const abort = () => finish(undefined);
    signal.addEventListener('abort', abort, { once: true });
    worker.onmessage = (event: MessageEvent<Answer>) => finish(event.data);
    worker.onerror = () => finish(undefined);
    const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes : bytes.slice();
    worker.postMessage({ bytes: whole.buffer, half }, [whole.buffer]);
  });
}

/** Every text of a table as a string of its own. */
async function cutTexts(table: TextTable, slicer: WorkSlicer): Promise<string[]> {
  const out = new Array<string>(table.count);
  for (let id = 0; id < table.count; id++) {
    if (id % 2048 === 0) await slicer.breathe();
    out[id] = table.sources[table.source[id]!]!.slice(table.start[id], table.end[id]);
  }
  return out;
}
