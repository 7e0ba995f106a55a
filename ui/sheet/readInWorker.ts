import type { WorkerJob } from './sheetWorker';
import SheetReader from './sheetWorker?worker&inline';
import { cutTexts, sharedStringsHold, type SheetsRead, type WorkbookCells } from './workbookCells';
import { copyInSlices, type WorkSlicer } from './workSlicer';
import { joinItems, type ItemsRead } from './xlsx/sharedStrings';

interface Answer {
  room?: ArrayBuffer;
  /** One source of the next answer's text tables, sent ahead of it. */
  source?: string;
  tail?: ArrayBuffer;
  items?: ItemsRead | null;
  read?: SheetsRead;
  tailItems?: ItemsRead;
  left?: string;
}

/**
 * Reads a package's cells in two workers at once — one reading the shared strings, one the
 * sheets and then, when the strings outweigh the sheets, the last stretch of the string table —
 * while the page cuts the strings into texts as they come, a slice at a time. Undefined when a worker leaves the file
 * to the codec or cannot run; rejects when `signal` aborts (the workers are then stopped).
 * `bytes` are read, never changed or kept.
 */
export async function readCellsInWorkers(bytes: Uint8Array, signal: AbortSignal, slicer: WorkSlicer): Promise<WorkbookCells | undefined> {
  const strings = new ReaderWorker();
  const sheets = new ReaderWorker();
  const stop = () => {
    strings.stop();
    sheets.stop();
  };
  signal.addEventListener('abort', stop, { once: true });
  try {
    // Each worker gets a copy of its own, written into memory the worker made room with: new
    // memory takes long to be first written (a quarter of a second for 30 MB here), the copy itself little.
    strings.post({ room: bytes.length }, []);
    sheets.post({ room: bytes.length }, []);
    const rooms = await Promise.all([strings.next(), sheets.next()]);
    const [forStrings, forSheets] = rooms.map((answer) => answer?.room);
    if (!forStrings || !forSheets) return undefined;
    signal.throwIfAborted();
    const copy = await copyInSlices(bytes, slicer, new Uint8Array(forStrings));
    strings.post({ strings: copy.buffer }, [copy.buffer]);
    const whole = await copyInSlices(bytes, slicer, new Uint8Array(forSheets));
    sheets.post({ sheets: whole.buffer }, [whole.buffer]);

    const firstHalf = (async () => {
      let answer = await strings.next();
      let handedOver = false;
      if (answer?.tail) {
        sheets.post({ tail: answer.tail }, [answer.tail]);
        handedOver = true;
        answer = await strings.next();
      }
      if (answer?.items === undefined) throw new Error(answer?.left ?? 'no answer');
      return { items: answer.items ?? undefined, handedOver, cut: cutTexts(answer.items ? [answer.items.table] : [], slicer) };
    })();
    // Once one worker leaves the file to the codec, the other's work is of no use.
    firstHalf.catch(stop);
    const read = await sheets.next().then((answer) => answer?.read ?? Promise.reject(new Error(answer?.left ?? 'no answer')));
    const first = await firstHalf;
    const second = first.handedOver ? (await sheets.next())?.tailItems : undefined;
    if (first.handedOver && !second) return undefined;
    const shared = joinItems(first.items, second);
    signal.throwIfAborted();
    if (!sharedStringsHold(shared, read)) return undefined;
    let sharedCut = await first.cut;
    if (second && shared.tables.length > 1) sharedCut = sharedCut.concat(await cutTexts([second.table], slicer));
    // A table never closed has no items.
    sharedCut.length = shared.count;
    return { ...read, shared, sharedCut };
  } catch (error) {
    if (signal.aborted) throw error;
    return undefined;
  } finally {
    stop();
    signal.removeEventListener('abort', stop);
  }
}

/** One worker and the answers it has posted, taken in order; undefined once it has failed or been stopped. */
class ReaderWorker {
  private readonly worker: Worker | undefined;
  private readonly answers: Answer[] = [];
  private readonly sources: string[] = [];
  private waiting: ((answer: Answer | undefined) => void) | undefined;
  private done = false;

  constructor() {
    try {
      this.worker = new SheetReader();
      this.worker.onmessage = (event: MessageEvent<Answer>) => this.receive(event.data);
      this.worker.onerror = () => this.stop();
    } catch {
      this.done = true;
    }
  }

  post(job: WorkerJob, transfer: Transferable[]): void {
    this.worker?.postMessage(job, transfer);
  }

  next(): Promise<Answer | undefined> {
    const answer = this.answers.shift();
    if (answer || this.done) return Promise.resolve(answer);
    return new Promise((resolve) => (this.waiting = resolve));
  }

  stop(): void {
    this.worker?.terminate();
    this.done = true;
    this.waiting?.(undefined);
    this.waiting = undefined;
  }

  private receive(answer: Answer): void {
    if (answer.source !== undefined) {
      this.sources.push(answer.source);
      return;
    }
    // The sources sent ahead, back into the tables, in the order they were sent.
    for (const table of [answer.items?.table, answer.read?.texts, answer.tailItems?.table]) {
      if (table) table.sources = table.sources.map(() => this.sources.shift() ?? '');
    }
    if (this.waiting) {
      const waiting = this.waiting;
      this.waiting = undefined;
      waiting(answer);
    } else {
      this.answers.push(answer);
    }
    if (answer.left !== undefined) this.stop();
  }
}
