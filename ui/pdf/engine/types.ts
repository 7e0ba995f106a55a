// What the PDF engine answers, in the view's own terms. Every position on a page is a fraction of
// the page as displayed (its own rotation applied): x across from the left edge, y down from the
// top edge, both from 0 to 1. The engine converts to and from PDF units, so the view never does.

export interface PageSize {
  /** Displayed width and height in PDF units (1/72 inch), rotation applied. */
  readonly width: number;
  readonly height: number;
}

export interface OpenedDocument {
  readonly pageCount: number;
  readonly pages: readonly PageSize[];
  /** True when the file is encrypted (opened with or without a password). */
  readonly encrypted: boolean;
}

/** A rectangle as fractions of the displayed page. */
export interface Box {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

export interface Point {
  readonly x: number;
  readonly y: number;
}

/** A page's text: one entry per character the engine found, in the engine's reading order. */
export interface PageText {
  /** One string per character (a surrogate pair stays one entry). */
  readonly chars: readonly string[];
  /** x, y, w, h per character, as fractions of the page (4 numbers each). */
  readonly boxes: Float32Array;
  /** 1 where the engine inserted the character itself (a space or line break between runs). */
  readonly generated: Uint8Array;
}

/**
 * A part of a page drawn on its own (a page larger than the screen): the page is drawn at
 * `pageWidth` × `pageHeight` device pixels, and the raster holds the part from (`left`, `top`).
 */
export interface RasterPart {
  readonly left: number;
  readonly top: number;
  readonly pageWidth: number;
  readonly pageHeight: number;
}

export interface Destination {
  readonly page: number;
  /** Where on the page the destination points, when it says (fraction from the top). */
  readonly y?: number;
}

export interface OutlineItem {
  readonly title: string;
  readonly dest?: Destination;
  readonly children: readonly OutlineItem[];
}

export interface PageLink {
  readonly box: Box;
  readonly dest?: Destination;
  readonly url?: string;
}

export type AnnotationKind = 'highlight' | 'note' | 'ink' | 'other';

/** An annotation as listed and drawn around: existing ones from the file, and those made here. */
export interface AnnotationInfo {
  /** Stable for the open document: "o<object number>" for the file's own, "n<k>" for new ones. */
  readonly id: string;
  readonly page: number;
  readonly kind: AnnotationKind;
  /** The annotation's subtype as the file names it ("Highlight", "Text", "Square", …). */
  readonly subtype: string;
  readonly box: Box;
  readonly contents: string;
  readonly author: string;
}

/** A new annotation, as the view describes it. */
export type NewAnnotation =
  | { readonly kind: 'highlight'; readonly page: number; readonly quads: readonly Box[]; readonly contents?: string }
  | { readonly kind: 'note'; readonly page: number; readonly at: Point; readonly contents: string }
  | { readonly kind: 'ink'; readonly page: number; readonly strokes: readonly (readonly Point[])[] };

export interface FindHit {
  readonly page: number;
  /** One box per line the match covers. */
  readonly boxes: readonly Box[];
}

/** Why an open failed: the view asks for a password on 'password', shows the message otherwise. */
export type OpenFailure = 'password' | 'format' | 'other';
