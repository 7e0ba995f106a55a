// Messages between the view and the engine's worker. Requests are answered once, by id; a search
// answers page by page under its own id until it is done or stopped.
import type { AnnotationInfo, FindHit, NewAnnotation, OpenFailure, OutlineItem, PageLink, PageSize, PageText, RasterPart } from './types';

export interface Requests {
  /**
   * `firstPage` asks for page 1 drawn at once, at the default zoom for a view `areaWidth` CSS px
   * wide on a display of `dpr`, so that it shows before anything else is read.
   */
  open: {
    args: { bytes: ArrayBuffer; password: string; firstPage?: { areaWidth: number; dpr: number } };
    result: { doc: number; pages: PageSize[]; encrypted: boolean; firstPage?: ImageBitmap };
  };
  close: { args: { doc: number }; result: null };
  /** The page drawn into a width × height raster, or only `part` of it (see RasterPart). */
  render: { args: { doc: number; page: number; width: number; height: number; part?: RasterPart }; result: ImageBitmap };
  pageImage: { args: { doc: number; page: number; width: number; height: number }; result: Blob };
  text: { args: { doc: number; page: number }; result: PageText };
  links: { args: { doc: number; page: number }; result: PageLink[] };
  outline: { args: { doc: number }; result: OutlineItem[] };
  annotations: { args: { doc: number; page: number }; result: AnnotationInfo[] };
  create: { args: { doc: number; draft: NewAnnotation }; result: AnnotationInfo };
  setContents: { args: { doc: number; id: string; page: number; contents: string }; result: null };
  remove: { args: { doc: number; id: string; page: number }; result: null };
  save: { args: { doc: number }; result: Uint8Array };
  check: { args: { bytes: ArrayBuffer; password: string; pages: number[] }; result: { pages: number; annotations: number } };
}

export type Op = keyof Requests;

export type Request = { [K in Op]: { id: number; op: K; args: Requests[K]['args'] } }[Op];

export type FindRequest = { find: number; doc: number; query: string; from: number } | { stopFind: number };

export type Reply =
  | { id: number; ok: true; value: unknown }
  | { id: number; ok: false; message: string; reason?: OpenFailure }
  | { find: number; hits: FindHit[]; searched: number; done: boolean };
