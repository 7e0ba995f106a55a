// One PDF opened in PDFium (WebAssembly): everything the view asks of a document, in the terms of
// ./types. Runs wherever the module runs (the engine's worker; Node in tests and benchmarks).
import type { WrappedPdfiumModule } from '@embedpdf/pdfium';
import { trimUpdate } from './incrementalUpdate';
import { boxOfPageRect, pageRectOfBox, quadOfBox, toPage, type PageMatrix } from './pageGeometry';
import type {
  AnnotationInfo,
  AnnotationKind,
  Box,
  RasterPart,
  Destination,
  FindHit,
  NewAnnotation,
  OpenFailure,
  OpenedDocument,
  OutlineItem,
  PageLink,
  PageSize,
  PageText,
} from './types';

/** The module's memory views (the package's types leave them out). */
interface Heaps {
  readonly HEAPU8: Uint8Array<ArrayBuffer>;
  readonly HEAP32: Int32Array;
  readonly HEAPF32: Float32Array;
  readonly HEAPF64: Float64Array;
}
// Read afresh on every use: the views are replaced when the module's memory grows.
const heaps = (P: WrappedPdfiumModule) => P.pdfium as unknown as Heaps;

const FPDF_ERR_FORMAT = 3;
const FPDF_ERR_PASSWORD = 4;
const FPDF_ANNOT = 0x01;
const FPDF_REVERSE_BYTE_ORDER = 0x10;
const FPDF_PRINTING = 0x800;
const FPDF_INCREMENTAL = 1;
const BITMAP_BGRA = 4;
const SUBTYPE = { text: 1, link: 2, highlight: 9, ink: 15, popup: 16, widget: 20 } as const;
const SUBTYPE_NAMES: Record<number, string> = {
  1: 'Text', 2: 'Link', 3: 'FreeText', 4: 'Line', 5: 'Square', 6: 'Circle', 7: 'Polygon', 8: 'PolyLine',
  9: 'Highlight', 10: 'Underline', 11: 'Squiggly', 12: 'StrikeOut', 13: 'Stamp', 14: 'Caret', 15: 'Ink',
  16: 'Popup', 17: 'FileAttachment', 18: 'Sound', 19: 'Movie', 20: 'Widget', 21: 'Screen',
};
const ANNOT_FLAG_PRINT = 4;
const HIGHLIGHT_RGB = [255, 224, 102] as const;
const NOTE_RGB = [46, 91, 240] as const;
const INK_RGB = [255, 59, 48] as const;
const INK_WIDTH = 2;
const NOTE_SIZE = 20;
// Bounds on what a file can make us walk: outlines can loop, and a page can claim any number of entries.
const MAX_OUTLINE_ITEMS = 5000;
const MAX_OUTLINE_DEPTH = 24;
const MAX_PAGE_ANNOTS = 2000;
const MAX_FIND_HITS_PER_PAGE = 10_000;
const PAGE_CACHE = 4;

/** An open that failed, with the reason the view acts on and the engine's error code. */
export class OpenError extends Error {
  constructor(readonly reason: OpenFailure, code: number, isPdf = true) {
    super(
      reason === 'password'
        ? 'Incorrect password or password required'
        : reason === 'format'
          ? // The engine gives one code for both; the signature tells a damaged PDF from another kind of file.
            isPdf ? `The PDF file is damaged (PDFium error ${code})` : `Not a PDF: no %PDF- signature (PDFium error ${code})`
          : `PDFium could not read the file (error ${code})`,
    );
  }
}

const PDF_SIGNATURE = [0x25, 0x50, 0x44, 0x46, 0x2d]; // %PDF-
/** Readers accept the signature anywhere in the first kilobyte. */
function hasPdfSignature(bytes: Uint8Array): boolean {
  const end = Math.min(bytes.length, 1024) - PDF_SIGNATURE.length;
  for (let at = 0; at <= end; at++) if (PDF_SIGNATURE.every((b, i) => bytes[at + i] === b)) return true;
  return false;
}

/** A loaded page; its text and its page → fraction map are read the first time they are asked for. */
interface LoadedPage {
  readonly page: number;
  readonly text: number;
  readonly matrix: PageMatrix;
}

interface OpenPage {
  readonly loaded: LoadedPage;
  close(): void;
}

interface Edit {
  /** Object number of the annotation in the file as read; absent for a new one. */
  readonly objnum?: number;
  draft?: NewAnnotation;
  contents?: string;
  deleted: boolean;
  readonly page: number;
}

export class PdfiumDocument implements OpenedDocument {
  readonly pageCount: number;
  readonly pages: readonly PageSize[];
  readonly encrypted: boolean;
  private readonly cache: ({ index: number } & OpenPage)[] = [];
  private readonly edits = new Map<string, Edit>();
  /** Object numbers in this open document of annotations made here, by id. */
  private readonly liveObjnum = new Map<string, number>();
  private nextNew = 1;
  private closed = false;

  private constructor(
    private readonly P: WrappedPdfiumModule,
    private readonly doc: number,
    private readonly dataPtr: number,
    private readonly bytes: Uint8Array,
    private readonly password: string,
  ) {
    this.pageCount = P.FPDF_GetPageCount(doc);
    const size = this.malloc(16);
    const pages: PageSize[] = [];
    for (let i = 0; i < this.pageCount; i++) {
      P.FPDF_GetPageSizeByIndexF(doc, i, size);
      const f = heaps(P).HEAPF32;
      pages.push({ width: f[size / 4], height: f[size / 4 + 1] });
    }
    this.free(size);
    this.pages = pages;
    this.encrypted = P.EPDF_IsEncrypted(doc);
  }

  /** Opens a copy of `bytes`; throws OpenError. The bytes are kept: a save appends to them. */
  static open(P: WrappedPdfiumModule, bytes: Uint8Array, password = ''): PdfiumDocument {
    const own = bytes.slice();
    const { doc, dataPtr } = load(P, own, password);
    return new PdfiumDocument(P, doc, dataPtr, own, password);
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    for (const page of this.cache) page.close();
    this.cache.length = 0;
    this.P.FPDF_CloseDocument(this.doc);
    this.free(this.dataPtr);
  }

  /** The page drawn into a width × height raster (RGBA, white background, annotations included). */
  render(index: number, width: number, height: number): Uint8ClampedArray<ArrayBuffer> {
    return this.withRaster(index, width, height, (pixels) => new Uint8ClampedArray(pixels));
  }

  /**
   * Draws the page and hands `use` the pixels where the engine drew them (valid only during the
   * call): whoever needs them elsewhere copies once, straight from the engine's memory.
   */
  withRaster<T>(
    index: number,
    width: number,
    height: number,
    use: (pixels: Uint8ClampedArray<ArrayBuffer>) => T,
    forPrint = false,
    part?: RasterPart,
  ): T {
    const { P } = this;
    const { page } = this.page(index);
    const bitmap = P.FPDFBitmap_CreateEx(width, height, BITMAP_BGRA, 0, 0);
    if (!bitmap) throw new Error('PDFium could not allocate the page raster');
    try {
      P.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xffffffff);
      // Printing draws the annotations marked for print (and not those hidden from it), as readers do.
      const flags = FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER | (forPrint ? FPDF_PRINTING : 0);
      // A part is the whole page drawn at its size, shifted so that the part lands on the raster.
      if (part) P.FPDF_RenderPageBitmap(bitmap, page, -part.left, -part.top, part.pageWidth, part.pageHeight, 0, flags);
      else P.FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, flags);
      if (P.FPDFBitmap_GetStride(bitmap) !== width * 4) throw new Error('PDFium raster rows are padded');
      const buffer = P.FPDFBitmap_GetBuffer(bitmap);
      return use(new Uint8ClampedArray(heaps(P).HEAPU8.buffer, buffer, width * height * 4));
    } finally {
      P.FPDFBitmap_Destroy(bitmap);
    }
  }

  text(index: number): PageText {
    const { P } = this;
    const { text, matrix } = this.page(index);
    const count = Math.max(0, P.FPDFText_CountChars(text));
    const chars: string[] = [];
    const boxes = new Float32Array(count * 4);
    const generated = new Uint8Array(count);
    const box = this.malloc(32);
    const h = box / 8;
    for (let i = 0; i < count; i++) {
      const code = P.FPDFText_GetUnicode(text, i);
      chars.push(code === 13 ? '\r' : code === 10 ? '\n' : String.fromCodePoint(code || 0xfffd));
      generated[i] = P.FPDFText_IsGenerated(text, i) === 1 ? 1 : 0;
      // left, right, bottom, top
      if (P.FPDFText_GetCharBox(text, i, box, box + 8, box + 16, box + 24)) {
        const d = heaps(P).HEAPF64;
        const b = boxOfPageRect(matrix, d[h], d[h + 2], d[h + 1], d[h + 3]);
        boxes.set([b.x, b.y, b.w, b.h], i * 4);
      }
    }
    this.free(box);
    return { chars, boxes, generated };
  }

  /** Every match of `query` on the page (case ignored), each as one box per line it covers. */
  find(index: number, query: string): FindHit[] {
    if (query === '') return [];
    return this.withPage(index, (page) => this.findOn(index, page, query));
  }

  private findOn(index: number, page: LoadedPage, query: string): FindHit[] {
    const { P } = this;
    const q = this.utf16(query);
    const handle = P.FPDFText_FindStart(page.text, q, 0, 0);
    const hits: FindHit[] = [];
    try {
      while (hits.length < MAX_FIND_HITS_PER_PAGE && P.FPDFText_FindNext(handle)) {
        const start = P.FPDFText_GetSchResultIndex(handle);
        const count = P.FPDFText_GetSchCount(handle);
        hits.push({ page: index, boxes: this.rangeBoxes(page.text, page.matrix, start, count) });
      }
    } finally {
      P.FPDFText_FindClose(handle);
      this.free(q);
    }
    return hits;
  }

  outline(): OutlineItem[] {
    let budget = MAX_OUTLINE_ITEMS;
    const seen = new Set<number>();
    const walk = (parent: number, depth: number): OutlineItem[] => {
      const items: OutlineItem[] = [];
      if (depth > MAX_OUTLINE_DEPTH) return items;
      for (let bm = this.P.FPDFBookmark_GetFirstChild(this.doc, parent); bm && budget > 0; bm = this.P.FPDFBookmark_GetNextSibling(this.doc, bm)) {
        if (seen.has(bm)) break;
        seen.add(bm);
        budget--;
        const title = this.readUtf16((buf, len) => this.P.FPDFBookmark_GetTitle(bm, buf, len));
        let destHandle = this.P.FPDFBookmark_GetDest(this.doc, bm);
        if (!destHandle) {
          const action = this.P.FPDFBookmark_GetAction(bm);
          if (action && this.P.FPDFAction_GetType(action) === 1) destHandle = this.P.FPDFAction_GetDest(this.doc, action);
        }
        items.push({ title, dest: this.destination(destHandle), children: walk(bm, depth + 1) });
      }
      return items;
    };
    return walk(0, 0);
  }

  links(index: number): PageLink[] {
    const { P } = this;
    const { page, matrix } = this.page(index);
    const links: PageLink[] = [];
    const pos = this.malloc(8);
    const rect = this.malloc(16);
    P.pdfium.setValue(pos, 0, 'i32');
    try {
      while (links.length < MAX_PAGE_ANNOTS && P.FPDFLink_Enumerate(page, pos, pos + 4)) {
        const link = P.pdfium.getValue(pos + 4, 'i32');
        if (!P.FPDFLink_GetAnnotRect(link, rect)) continue;
        const f = heaps(P).HEAPF32;
        const box = boxOfPageRect(matrix, f[rect / 4], f[rect / 4 + 1], f[rect / 4 + 2], f[rect / 4 + 3]);
        let dest = this.destination(P.FPDFLink_GetDest(this.doc, link));
        let url: string | undefined;
        const action = P.FPDFLink_GetAction(link);
        if (!dest && action) {
          const type = P.FPDFAction_GetType(action);
          if (type === 1) dest = this.destination(P.FPDFAction_GetDest(this.doc, action));
          else if (type === 3) url = this.readAscii((buf, len) => P.FPDFAction_GetURIPath(this.doc, action, buf, len));
        }
        if (dest || url) links.push({ box, dest, url });
      }
    } finally {
      this.free(pos);
      this.free(rect);
    }
    return links;
  }

  /** The page's annotations a reader lists (links, pop-ups and form fields left out), in file order. */
  annotations(index: number): AnnotationInfo[] {
    return this.withPage(index, (p) => this.annotationsOn(index, p));
  }

  private annotationsOn(index: number, { page, matrix }: LoadedPage): AnnotationInfo[] {
    const { P } = this;
    const count = Math.min(P.FPDFPage_GetAnnotCount(page), MAX_PAGE_ANNOTS);
    const rect = this.malloc(16);
    const out: AnnotationInfo[] = [];
    const idOf = new Map([...this.liveObjnum].map(([id, n]) => [n, id]));
    for (let i = 0; i < count; i++) {
      const annot = P.FPDFPage_GetAnnot(page, i);
      if (!annot) continue;
      try {
        const subtype = P.FPDFAnnot_GetSubtype(annot);
        if (subtype === SUBTYPE.link || subtype === SUBTYPE.popup || subtype === SUBTYPE.widget) continue;
        const objnum = P.EPDFAnnot_GetObjectNumber(annot);
        P.FPDFAnnot_GetRect(annot, rect);
        const f = heaps(P).HEAPF32;
        const box = boxOfPageRect(matrix, f[rect / 4], f[rect / 4 + 3], f[rect / 4 + 2], f[rect / 4 + 1]);
        const kind: AnnotationKind = subtype === SUBTYPE.highlight ? 'highlight' : subtype === SUBTYPE.text ? 'note' : subtype === SUBTYPE.ink ? 'ink' : 'other';
        out.push({
          id: idOf.get(objnum) ?? `o${objnum}`,
          page: index,
          kind,
          subtype: SUBTYPE_NAMES[subtype] ?? 'Unknown',
          box,
          contents: this.annotString(annot, 'Contents'),
          author: this.annotString(annot, 'T'),
        });
      } finally {
        P.FPDFPage_CloseAnnot(annot);
      }
    }
    this.free(rect);
    return out;
  }

  /** Makes an annotation with its appearance; returns its id. */
  create(draft: NewAnnotation): string {
    const id = `n${this.nextNew++}`;
    const objnum = this.build(this.doc, this.page(draft.page), draft);
    this.liveObjnum.set(id, objnum);
    this.edits.set(id, { draft, deleted: false, page: draft.page });
    return id;
  }

  setContents(id: string, page: number, contents: string): void {
    const annot = this.findAnnot(this.doc, this.page(page).page, this.objnumOf(id));
    if (!annot) throw new Error(`no annotation ${id}`);
    try {
      this.setString(annot, 'Contents', contents);
    } finally {
      this.P.FPDFPage_CloseAnnot(annot);
    }
    this.editOf(id, page).contents = contents;
  }

  remove(id: string, page: number): void {
    const objnum = this.objnumOf(id);
    if (!this.P.EPDFPage_RemoveAnnotByObjectNumber(this.page(page).page, objnum)) throw new Error(`no annotation ${id}`);
    this.editOf(id, page).deleted = true;
  }

  /** True while annotations were made, changed or removed since opening. */
  get edited(): boolean {
    return [...this.edits.values()].some((e) => !(e.deleted && e.objnum === undefined));
  }

  /**
   * The file's original bytes followed by one incremental update holding the annotations made,
   * changed and removed. The edits are applied to a fresh open of the original bytes, so that the
   * update holds only what they touch, not everything the view has read.
   */
  save(): Uint8Array {
    const { P } = this;
    const { doc, dataPtr } = load(P, this.bytes.slice(), this.password);
    const pages = new Map<number, LoadedPage>();
    try {
      const pageOf = (index: number) => {
        let p = pages.get(index);
        if (!p) {
          const page = P.FPDF_LoadPage(doc, index);
          if (!page) throw new Error(`PDFium could not load page ${index + 1}`);
          p = { page, text: 0, matrix: this.matrixOf(page, this.pages[index]) };
          pages.set(index, p);
        }
        return p;
      };
      // Every page the edits touch is read first; an update written now holds what reading alone rewrites.
      for (const edit of this.edits.values()) pageOf(edit.page);
      const untouched = this.writeIncremental(doc);
      for (const edit of this.edits.values()) {
        if (edit.objnum === undefined) {
          if (!edit.deleted && edit.draft) {
            const p = pageOf(edit.page);
            const objnum = this.build(doc, p, edit.draft);
            if (edit.contents !== undefined) {
              const annot = this.findAnnot(doc, p.page, objnum);
              if (annot) {
                this.setString(annot, 'Contents', edit.contents);
                P.FPDFPage_CloseAnnot(annot);
              }
            }
          }
          continue;
        }
        const p = pageOf(edit.page);
        if (edit.deleted) {
          P.EPDFPage_RemoveAnnotByObjectNumber(p.page, edit.objnum);
        } else if (edit.contents !== undefined) {
          const annot = this.findAnnot(doc, p.page, edit.objnum);
          if (annot) {
            this.setString(annot, 'Contents', edit.contents);
            P.FPDFPage_CloseAnnot(annot);
          }
        }
      }
      return trimUpdate(this.writeIncremental(doc), untouched, this.bytes.length);
    } finally {
      for (const p of pages.values()) P.FPDF_ClosePage(p.page);
      P.FPDF_CloseDocument(doc);
      this.free(dataPtr);
    }
  }

  // ---- inner workings ----

  private writeIncremental(doc: number): Uint8Array {
    const { P } = this;
    const writer = P.PDFiumExt_OpenFileWriter();
    try {
      if (!P.FPDF_SaveAsCopy(doc, writer, FPDF_INCREMENTAL)) throw new Error('PDFium could not save the document');
      const size = P.PDFiumExt_GetFileWriterSize(writer);
      const out = this.malloc(size);
      try {
        P.PDFiumExt_GetFileWriterData(writer, out, size);
        return heaps(P).HEAPU8.slice(out, out + size);
      } finally {
        this.free(out);
      }
    } finally {
      P.PDFiumExt_CloseFileWriter(writer);
    }
  }

  private build(doc: number, { page, matrix }: LoadedPage, draft: NewAnnotation): number {
    const { P } = this;
    void doc;
    const subtype = draft.kind === 'highlight' ? SUBTYPE.highlight : draft.kind === 'note' ? SUBTYPE.text : SUBTYPE.ink;
    const annot = P.EPDFPage_CreateAnnot(page, subtype);
    if (!annot) throw new Error('PDFium could not create the annotation');
    const floats = this.malloc(8 * 4 * 64);
    try {
      const f = () => heaps(P).HEAPF32;
      const setRect = ([l, b, r, t]: number[]) => {
        f().set([l, t, r, b], floats / 4);
        P.FPDFAnnot_SetRect(annot, floats);
      };
      let bounds: number[];
      if (draft.kind === 'highlight') {
        const rects = draft.quads.map((q) => pageRectOfBox(matrix, q));
        for (const q of draft.quads) {
          f().set(quadOfBox(matrix, q), floats / 4);
          P.FPDFAnnot_AppendAttachmentPoints(annot, floats);
        }
        bounds = [Math.min(...rects.map((r) => r[0])), Math.min(...rects.map((r) => r[1])), Math.max(...rects.map((r) => r[2])), Math.max(...rects.map((r) => r[3]))];
        setRect(bounds);
        P.EPDFAnnot_SetColor(annot, 0, ...HIGHLIGHT_RGB);
        if (draft.contents) this.setString(annot, 'Contents', draft.contents);
      } else if (draft.kind === 'note') {
        const at = toPage(matrix, draft.at.x, draft.at.y);
        bounds = [at.x, at.y - NOTE_SIZE, at.x + NOTE_SIZE, at.y];
        setRect(bounds);
        P.EPDFAnnot_SetColor(annot, 0, ...NOTE_RGB);
        this.setString(annot, 'Contents', draft.contents);
      } else {
        const all: number[] = [];
        for (const stroke of draft.strokes) {
          const pts = stroke.slice(0, 4096).flatMap((p) => {
            const q = toPage(matrix, p.x, p.y);
            return [q.x, q.y];
          });
          const ptr = this.malloc(pts.length * 4);
          f().set(pts, ptr / 4);
          P.FPDFAnnot_AddInkStroke(annot, ptr, pts.length / 2);
          this.free(ptr);
          all.push(...pts);
        }
        const xs = all.filter((_, i) => i % 2 === 0);
        const ys = all.filter((_, i) => i % 2 === 1);
        const m = INK_WIDTH;
        bounds = [Math.min(...xs) - m, Math.min(...ys) - m, Math.max(...xs) + m, Math.max(...ys) + m];
        setRect(bounds);
        P.EPDFAnnot_SetColor(annot, 0, ...INK_RGB);
        P.FPDFAnnot_SetBorder(annot, 0, 0, INK_WIDTH);
      }
      P.FPDFAnnot_SetFlags(annot, ANNOT_FLAG_PRINT);
      this.setString(annot, 'M', pdfDate(new Date()));
      P.EPDFAnnot_GenerateAppearance(annot);
      return P.EPDFAnnot_GetObjectNumber(annot);
    } finally {
      this.free(floats);
      P.FPDFPage_CloseAnnot(annot);
    }
  }

  private objnumOf(id: string): number {
    const live = this.liveObjnum.get(id);
    if (live !== undefined) return live;
    if (/^o\d+$/.test(id)) return Number(id.slice(1));
    throw new Error(`no annotation ${id}`);
  }

  private editOf(id: string, page: number): Edit {
    let edit = this.edits.get(id);
    if (!edit) {
      edit = { objnum: this.objnumOf(id), deleted: false, page };
      this.edits.set(id, edit);
    }
    return edit;
  }

  private findAnnot(_doc: number, page: number, objnum: number): number {
    return this.P.EPDFPage_GetAnnotByObjectNumber(page, objnum);
  }

  private destination(dest: number): Destination | undefined {
    if (!dest) return undefined;
    const page = this.P.FPDFDest_GetDestPageIndex(this.doc, dest);
    if (page < 0 || page >= this.pageCount) return undefined;
    const flags = this.malloc(3 * 4 + 3 * 4);
    try {
      if (this.P.FPDFDest_GetLocationInPage(dest, flags, flags + 4, flags + 8, flags + 12, flags + 16, flags + 20)) {
        const hasY = this.P.pdfium.getValue(flags + 4, 'i32') !== 0;
        if (hasY) {
          const y = heaps(this.P).HEAPF32[(flags + 16) / 4];
          const size = this.pages[page];
          // Top of the destination measured from the page's top; unrotated pages only, a fair guess otherwise.
          return { page, y: Math.min(1, Math.max(0, 1 - y / size.height)) };
        }
      }
    } finally {
      this.free(flags);
    }
    return { page };
  }

  private rangeBoxes(text: number, matrix: PageMatrix, start: number, count: number): Box[] {
    const { P } = this;
    const n = P.FPDFText_CountRects(text, start, count);
    const boxes: Box[] = [];
    const d = this.malloc(32);
    for (let i = 0; i < n && i < 64; i++) {
      if (!P.FPDFText_GetRect(text, i, d, d + 8, d + 16, d + 24)) continue;
      const h = heaps(P).HEAPF64;
      boxes.push(boxOfPageRect(matrix, h[d / 8], h[d / 8 + 3], h[d / 8 + 2], h[d / 8 + 1]));
    }
    this.free(d);
    return boxes;
  }

  /** The page, kept among the few most recently used (drawing a page parses it, which costs). */
  private page(index: number): LoadedPage {
    const at = this.cache.findIndex((c) => c.index === index);
    if (at >= 0) {
      const [hit] = this.cache.splice(at, 1);
      this.cache.unshift(hit);
      return hit.loaded;
    }
    const opened = this.openPage(index);
    this.cache.unshift({ index, ...opened });
    while (this.cache.length > PAGE_CACHE) this.cache.pop()!.close();
    return opened.loaded;
  }

  /**
   * Runs `use` on the page without pushing the pages being drawn out of the cache: a pass over
   * every page (listing annotations, finding) would otherwise have them parsed again.
   */
  private withPage<T>(index: number, use: (page: LoadedPage) => T): T {
    const hit = this.cache.find((c) => c.index === index);
    if (hit) return use(hit.loaded);
    const opened = this.openPage(index);
    try {
      return use(opened.loaded);
    } finally {
      opened.close();
    }
  }

  private openPage(index: number): OpenPage {
    if (!(index >= 0 && index < this.pageCount)) throw new Error(`no page ${index + 1}`);
    const { P } = this;
    const page = P.FPDF_LoadPage(this.doc, index);
    if (!page) throw new Error(`PDFium could not load page ${index + 1}`);
    let text = 0;
    let matrix: PageMatrix | undefined;
    const measure = () => this.matrixOf(page, this.pages[index]);
    return {
      loaded: {
        page,
        get text() {
          return (text ||= P.FPDFText_LoadPage(page));
        },
        get matrix() {
          return (matrix ??= measure());
        },
      },
      close: () => {
        if (text) P.FPDFText_ClosePage(text);
        P.FPDF_ClosePage(page);
      },
    };
  }

  /** The page → fraction map, read from the engine's own page → device conversion on a fine grid. */
  private matrixOf(page: number, size: PageSize): PageMatrix {
    const S = 64;
    const W = Math.max(1, Math.round(size.width * S));
    const H = Math.max(1, Math.round(size.height * S));
    const out = this.malloc(8);
    const at = (px: number, py: number) => {
      this.P.FPDF_PageToDevice(page, 0, 0, W, H, 0, px, py, out, out + 4);
      const i = heaps(this.P).HEAP32;
      return { x: i[out / 4] / W, y: i[out / 4 + 1] / H };
    };
    const K = 1000;
    const o = at(0, 0);
    const ax = at(K, 0);
    const ay = at(0, K);
    this.free(out);
    return { a: (ax.x - o.x) / K, b: (ax.y - o.y) / K, c: (ay.x - o.x) / K, d: (ay.y - o.y) / K, e: o.x, f: o.y };
  }

  private annotString(annot: number, key: string): string {
    return this.readUtf16((buf, len) => this.P.FPDFAnnot_GetStringValue(annot, key, buf, len));
  }

  private setString(annot: number, key: string, value: string): void {
    const ptr = this.utf16(value);
    try {
      this.P.FPDFAnnot_SetStringValue(annot, key, ptr);
    } finally {
      this.free(ptr);
    }
  }

  /** Calls a "fill this buffer, return the byte length needed" function twice and decodes UTF-16LE. */
  private readUtf16(read: (buf: number, len: number) => number): string {
    const len = read(0, 0);
    if (len <= 2 || len > 1 << 20) return '';
    const buf = this.malloc(len);
    try {
      read(buf, len);
      return this.P.pdfium.UTF16ToString(buf);
    } finally {
      this.free(buf);
    }
  }

  private readAscii(read: (buf: number, len: number) => number): string {
    const len = read(0, 0);
    if (len <= 1 || len > 1 << 16) return '';
    const buf = this.malloc(len);
    try {
      read(buf, len);
      return this.P.pdfium.UTF8ToString(buf);
    } finally {
      this.free(buf);
    }
  }

  private utf16(s: string): number {
    const bytes = (s.length + 1) * 2;
    const ptr = this.malloc(bytes);
    this.P.pdfium.stringToUTF16(s, ptr, bytes);
    return ptr;
  }

  private malloc(size: number): number {
    const ptr = this.P.pdfium.wasmExports.malloc(Math.max(1, size));
    if (!ptr) throw new Error('PDFium ran out of memory');
    return ptr;
  }

  private free(ptr: number): void {
    this.P.pdfium.wasmExports.free(ptr);
  }
}

function load(P: WrappedPdfiumModule, bytes: Uint8Array, password: string): { doc: number; dataPtr: number } {
  const dataPtr = P.pdfium.wasmExports.malloc(Math.max(1, bytes.length));
  if (!dataPtr) throw new Error('PDFium ran out of memory');
  heaps(P).HEAPU8.set(bytes, dataPtr);
  const doc = P.FPDF_LoadMemDocument(dataPtr, bytes.length, password);
  if (!doc) {
    const code = P.FPDF_GetLastError();
    P.pdfium.wasmExports.free(dataPtr);
    throw new OpenError(code === FPDF_ERR_PASSWORD ? 'password' : code === FPDF_ERR_FORMAT ? 'format' : 'other', code, hasPdfSignature(bytes));
  }
  return { doc, dataPtr };
}

function pdfDate(d: Date): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `D:${d.getUTCFullYear()}${p(d.getUTCMonth() + 1)}${p(d.getUTCDate())}${p(d.getUTCHours())}${p(d.getUTCMinutes())}${p(d.getUTCSeconds())}Z`;
}
