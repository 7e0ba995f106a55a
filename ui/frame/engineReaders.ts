import type { QlEngineModule } from 'ql-engine-wasm';

/** A stretch of a Word 97-2003 paragraph in one look; absent fields are off. */
export interface DocRun {
  text: string;
  /** Size in half-points. */
  hps: number;
  /** Latin and East Asian faces. */
  font?: string;
  fontEa?: string;
  b?: boolean;
  i?: boolean;
  strike?: boolean;
  caps?: boolean;
  smallCaps?: boolean;
  hidden?: boolean;
  /** Underline kind as the file numbers it: 1 single, 2 words, 3 double, 4 dotted, 6 thick, 7 dash, … */
  u?: number;
  /** 1 superscript, 2 subscript. */
  va?: number;
  /** Highlight colour index (1 black … 7 yellow … 16 light grey). */
  hl?: number;
  /** "#RRGGBB"; absent: automatic. */
  color?: string;
  shading?: string;
}

/** A paragraph of a Word 97-2003 file; lengths in twips, absent fields zero. */
export interface DocParagraph {
  type: 'p';
  text: string;
  /** The paragraph style's name ("Normal", "Heading 1", …). */
  style?: string;
  /** 1–9 for headings. */
  outline?: number;
  /** 0 left, 1 centre, 2 right, 3 justified, 4 distributed. */
  align?: number;
  left?: number;
  right?: number;
  first?: number;
  before?: number;
  after?: number;
  /** With lineMult 240ths of a line, else twips (negative: exactly); absent: single. */
  line?: number;
  lineMult?: boolean;
  pageBreak?: boolean;
  /** Together the paragraph's text; absent when the file's formatting could not be placed. */
  runs?: DocRun[];
}

/** A paragraph or a simple table read from a Word 97-2003 file. */
export type DocBlock = DocParagraph | { type: 'table'; rows: string[][] };

/** One paragraph of a legacy slide shape, with the look of its first run. */
export interface PptParagraph {
  text: string;
  /** l, c, r or j(ustified). */
  align: 'l' | 'c' | 'r' | 'j';
  /** Points; 0 when the file leaves it to the master's text styles. */
  size: number;
  bold: boolean;
  italic: boolean;
  underline: boolean;
  /** "#RRGGBB", or null when not given. */
  color: string | null;
}

/** A shape of a legacy slide's drawing; geometry in EMU. */
export interface PptShape {
  x: number;
  y: number;
  cx: number;
  cy: number;
  /** OfficeArt shape type: 1 rectangle, 2 rounded rectangle, 3 ellipse, 20 line, 75 picture, 202 text box, … */
  type: number;
  fill: string | null;
  line: string | null;
  /** Index into `PptContent.pictures`, or -1. */
  pic: number;
  /** "t" title placeholder, "b" other placeholder, "" none. */
  ph: 't' | 'b' | '';
  /** Drawn from the slide's master (its shapes other than placeholders). */
  master: boolean;
  /** Line width in EMU; absent: not given. */
  lw?: number;
  /** Arrowheads at the line's start and end: 1 triangle, 2 stealth, 3 diamond, 4 oval, 5 open; absent: none. */
  head?: number;
  tail?: number;
  flipH?: boolean;
  flipV?: boolean;
  /** Picture cropping: top, bottom, left, right, each a 16.16 fixed fraction of the picture (negative: padding). */
  crop?: [number, number, number, number];
  /** Clockwise rotation in 16.16 fixed degrees; absent: none. */
  rot?: number;
  /** Line dashing as the file numbers it (1 dash, 2 dot, 3 dash-dot, …, 7 long dash); absent: solid. */
  dash?: number;
  /** Text anchoring: 0 top, 1 middle, 2 bottom, 3–5 the same centred across; absent: top. */
  anchor?: number;
  /** Text margins left, top, right, bottom in EMU; absent: 91440, 45720, 91440, 45720. */
  insets?: [number, number, number, number];
  /** The outline's first adjust value (a rounded rectangle's corner: 21600ths of its shorter side); absent: the type's default. */
  adj?: number;
  /** An outline stored as points: commands (M, L, C, Q, Z with their numbers) in a w × h box. */
  path?: { w: number; h: number; d: string };
  paras: PptParagraph[];
}

export interface PptDrawing {
  bg: string | null;
  /** In drawing order, the master's first. */
  shapes: PptShape[];
}

/** A picture of the presentation: png, jpeg and bmp carry their bytes (base64); emf, wmf and other carry none. */
export interface PptPicture {
  kind: 'png' | 'jpeg' | 'bmp' | 'emf' | 'wmf' | 'other';
  data: string;
}

/** A PowerPoint 97-2003 file: slide size in EMU and each slide's text lines. */
export interface PptContent {
  W: number;
  H: number;
  slides: string[][];
  /** Parallel to `slides`: the lines of each slide's notes page (empty without notes). */
  notes?: string[][];
  /** True when the file was damaged and its slides were found by scanning (some may be missing). */
  recovered?: boolean;
  /** Parallel to `slides` when the file was read whole (absent or empty in recovery mode). */
  drawings?: PptDrawing[];
  pictures?: PptPicture[];
}

export interface EngineReaders {
  startEngine(): Promise<void>;
  readDoc(bytes: ArrayBuffer | Uint8Array): DocBlock[];
  readPpt(bytes: ArrayBuffer | Uint8Array): PptContent;
}

type ReaderEntry = '_ql_read_doc' | '_ql_read_ppt';

const utf8 = new TextDecoder();

/** The reader's output: runs as pairs of a look's index and a length in the paragraph's text. */
type WireParagraph = Omit<DocParagraph, 'runs'> & { runs?: number[] };
interface WireDoc {
  blocks: (WireParagraph | { type: 'table'; rows: string[][] })[];
  looks?: Omit<DocRun, 'text'>[];
}

/** Each run with its own text and look (the looks are shared objects: treat them as read-only). */
export function docBlocksOf(doc: WireDoc): DocBlock[] {
  const looks = doc.looks ?? [];
  return doc.blocks.map((block) => {
    if (block.type !== 'p' || !block.runs) return block as DocBlock;
    const runs: DocRun[] = [];
    let at = 0;
    for (let i = 0; i + 1 < block.runs.length; i += 2) {
      const length = block.runs[i + 1]!;
      runs.push({ ...(looks[block.runs[i]!] ?? { hps: 20 }), text: block.text.slice(at, at + length) });
      at += length;
    }
    return { ...block, runs };
  });
}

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
      return docBlocksOf(result as WireDoc);
    },
    readPpt(bytes) {
      const result = callReader('_ql_read_ppt', bytes);
      failIfError(result);
      const { W, H, slides, notes, recovered, drawings, pictures } = result as PptContent;
      return {
        W,
        H,
        slides,
        notes: notes ?? slides.map(() => []),
        recovered: recovered === true,
        drawings: drawings ?? [],
        pictures: pictures ?? [],
      };
    },
  };
}
