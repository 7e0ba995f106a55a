/**
 * The presentation model: what a .pptx (or a legacy .ppt) reads into and what a slide scene draws.
 * Geometry is in EMU (12700 per point), font sizes in hundredths of a point, colours "#RRGGBB".
 */

/** Position and size in EMU; fractional after group scaling. */
export interface ShapeBox {
  x: number;
  y: number;
  cx: number;
  cy: number;
}

/** A table cell's own style; a null `sz`, `align` or `color` falls back to the table shape's. */
export interface CellStyle {
  fill: string | null;
  img: string | null;
  sz: number | null;
  align: TextAlign | null;
  color: string | null;
}

export interface SlideTable {
  /** Column widths, used only relative to their sum. */
  colW: number[];
  /** One list of cell texts per row; a cell's paragraphs joined with "\n". */
  rows: string[][];
  /** Parallel to `rows`. */
  cells: CellStyle[][];
  /** Row heights in EMU, 0 where a row gives none; empty for chart tables. */
  rowHs: number[];
}

export type TextAlign = 'left' | 'center' | 'right';
export type TextAnchor = 't' | 'ctr' | 'b';

export interface SlideShape extends ShapeBox {
  isPic: boolean;
  /** Finished lines: text shapes are broken and fitted while the slide is read. */
  lines: string[];
  color: string;
  /** Hundredths of a point, after fitting; an integer. */
  fontSize: number;
  bold: boolean;
  align: TextAlign;
  /** Absent on graphic-frame kinds, where it counts as "ctr". */
  anchor?: TextAnchor;
  /** Data URL of a picture or a picture fill, or "". */
  img: string;
  fill: string | null;
  rounded: boolean;
  /** Tables and chart tables only. */
  table?: SlideTable;
  /** Unsupported objects only: the label drawn in their box. */
  placeholder?: string;
}

export interface Slide {
  W: number;
  H: number;
  bgColor: string;
  bgImg: string;
  shapes: SlideShape[];
  /** The slide's own replaceable texts, in reading order; the view rewrites them. */
  runs: string[];
  /**
   * Parallel to `runs`: for each entry, the position of the element it was read from among all
   * DrawingML `t` elements (main namespace) of the slide part, in document order; -1 when it came
   * from an element the save must never write (a `t` of another namespace, such as math text).
   * The save writes each text back into exactly this element, so elements the reading skipped
   * (alternate content, frames without a box) keep their text.
   */
  runSources: number[];
}

/** The DrawingML main namespace (the `a:` elements). */
export const DRAWINGML_NS = 'http://schemas.openxmlformats.org/drawingml/2006/main';
