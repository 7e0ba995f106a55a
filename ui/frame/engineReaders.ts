import type { QlEngineModule } from 'ql-engine-wasm';

/** A paragraph or a simple table read from a Word 97-2003 file. */
export type DocBlock = { type: 'p'; text: string } | { type: 'table'; rows: string[][] };

/** A PowerPoint 97-2003 file: slide size in EMU and each slide's text lines. */
export interface PptContent {
  W: number;
  H: number;
  slides: string[][];
  /** Parallel to `slides`: the lines of each slide's notes page (empty without notes). */
  notes?: string[][];
  /** True when the file was damaged and its slides were found by scanning (some may be missing). */
  recovered?: boolean;
}

export interface EngineReaders {
  startEngine(): Promise<void>;
  readDoc(bytes: ArrayBuffer | Uint8Array): DocBlock[];
  readPpt(bytes: ArrayBuffer | Uint8Array): PptContent;
}

type ReaderEntry = '_ql_read_doc' | '_ql_read_ppt';

const utf8 = new TextDecoder();

/** The readers over one engine module, started once by `startEngine` and then called synchronously. */
export function engineReaders(createModule: () => Promise<QlEngineModule>): EngineReaders {
  let engine: QlEngineModule | undefined;
  let starting: Promise<void> | undefined;

  function startEngine(): Promise<void> {
    starting ??= createModule().then(
      (module) => {
        engine = module;
      },
      (error: unknown) => {
        starting = undefined; // a failed start may be retried
        throw error;
      },
    );
    return starting;
  }

  // Runs one reader over a copy of the bytes in the engine's memory; the caller's bytes stay as they were.
  function callReader(entry: ReaderEntry, bytes: ArrayBuffer | Uint8Array): unknown {
    if (!engine) throw new Error('读取组件尚未启动');
    const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    const input = engine._malloc(Math.max(view.length, 1));
    if (!input) throw new Error('文件过大，内存不足');
    try {
      engine.HEAPU8.set(view, input); // HEAPU8 read after malloc: growing memory replaces it
      const output = engine[entry](input, view.length);
      if (!output) throw new Error('文件过大，内存不足');
      try {
        const heap = engine.HEAPU8;
        const size = (heap[output] | (heap[output + 1] << 8) | (heap[output + 2] << 16) | (heap[output + 3] << 24)) >>> 0;
        return JSON.parse(utf8.decode(heap.subarray(output + 4, output + 4 + size)));
      } finally {
        engine._free(output);
      }
    } finally {
      engine._free(input);
    }
  }

  function failIfError(result: unknown): void {
    const { error } = result as { error?: unknown };
    if (typeof error === 'string') throw new Error(error);
  }

  return {
    startEngine,
    readDoc(bytes) {
      const result = callReader('_ql_read_doc', bytes);
      failIfError(result);
      return (result as { blocks: DocBlock[] }).blocks;
    },
    readPpt(bytes) {
      const result = callReader('_ql_read_ppt', bytes);
      failIfError(result);
      const { W, H, slides, notes, recovered } = result as PptContent;
      return { W, H, slides, notes: notes ?? slides.map(() => []), recovered: recovered === true };
    },
  };
}
