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
  /**
   * The text as authored, paragraph by paragraph with each run's own properties; laid out when
   * drawn. Where present the scene draws it instead of `lines`, `color`, `fontSize`, `bold`, `align`.
   */
  body?: TextBody;
  /** The outline: preset name or custom paths; absent draws a rectangle (`rounded` as before). */
  geometry?: ShapeGeometry;
  /** A gradient fill; drawn instead of `fill`. */
  gradient?: Gradient;
  /** Opacity of `fill`, 1 when absent. */
  fillAlpha?: number;
  stroke?: Stroke;
  /** Clockwise rotation in degrees. */
  rotation?: number;
  flipH?: boolean;
  flipV?: boolean;
  /** Picture cropping, each side a fraction of the picture cut away (may be negative: padding). */
  crop?: { l: number; t: number; r: number; b: number };
  /** A chart drawn from its cached values. */
  chart?: ChartModel;
  /**
   * Drawn from a SmartArt diagram's drawing part. Its texts are editable only where the data
   * part's copy was found (`Slide.diagramRuns`): the two copies are written together.
   */
  diagram?: boolean;
}

/** A run's character properties, fully resolved. */
export interface RunStyle {
  /** Hundredths of a point, before any autofit scale. */
  size: number;
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strike: boolean;
  color: string;
  /** Latin typeface ("" for the page's own). */
  font: string;
  /** East Asian typeface ("" for the page's own). */
  eaFont: string;
  /** Superscript (positive) or subscript (negative) shift, percent of the size. */
  baseline: number;
}

/** A run of text; a line break inside a paragraph is a run whose text is "\n" and whose `run` is -1. */
export interface TextRun {
  text: string;
  /** Index into the slide's `runs` (the text that may be rewritten), or -1 when fixed. */
  run: number;
  style: RunStyle;
  /** A run made while editing (a paragraph split): the run whose element it copies. */
  source?: number;
}

export interface Bullet {
  /** The character, or for automatic numbers the scheme name (arabicPeriod, circleNumDbPlain, …). */
  char: string;
  auto: boolean;
  startAt: number;
  font: string;
  /** Null: the first run's colour. */
  color: string | null;
  /** Size relative to the first run's (1 = same) when `sizePts` is null. */
  sizePct: number;
  /** Hundredths of a point, or null. */
  sizePts: number | null;
}

/** Spacing: percent of a line (1 = single) or points; whichever is given. */
export interface Spacing {
  pct: number | null;
  pts: number | null;
}

export interface TextParagraph {
  runs: TextRun[];
  align: TextAlign | 'justify';
  /** Left margin and first-line indent (negative for a hanging bullet), EMU. */
  marL: number;
  indent: number;
  level: number;
  bullet: Bullet | null;
  lineSpacing: Spacing;
  spaceBefore: Spacing;
  spaceAfter: Spacing;
  /** Style of the paragraph's end, which gives an empty paragraph its height. */
  endStyle: RunStyle;
}

export interface TextBody {
  paragraphs: TextParagraph[];
  /** Insets in EMU. */
  insets: { l: number; t: number; r: number; b: number };
  anchor: TextAnchor;
  /** Centre the text block horizontally (bodyPr anchorCtr). */
  anchorCenter: boolean;
  wrap: boolean;
  /** horz, vert (90°), vert270, eaVert (CJK upright). */
  vertical: 'horz' | 'vert' | 'vert270' | 'eaVert';
  columns: number;
  /** EMU between columns. */
  columnGap: number;
  /** normAutofit: the stored scale (1 when none), spacing reduction (0..1), and whether to shrink to fit. */
  fontScale: number;
  spacingReduction: number;
  shrinkToFit: boolean;
  /** Paragraphs were added or removed while editing: the save writes the body's paragraphs anew. */
  restructured?: boolean;
}

export interface PathCommand {
  /** M, L, C, Q, A (arcTo: wR hR stAng swAng), Z */
  op: 'M' | 'L' | 'C' | 'Q' | 'A' | 'Z';
  /** Coordinates in the path's own units. */
  pts: number[];
}

export interface CustomPath {
  w: number;
  h: number;
  commands: PathCommand[];
  fill: boolean;
  stroke: boolean;
}

export interface ShapeGeometry {
  /** Preset name (rect, ellipse, rightArrow, …) or "custom". */
  preset: string;
  /** Adjust values by name (adj, adj1, …) as stored. */
  adjust: Record<string, number>;
  paths?: CustomPath[];
}

export interface GradientStop {
  /** 0..1 */
  pos: number;
  color: string;
  alpha: number;
}

export interface Gradient {
  kind: 'linear' | 'radial';
  /** Degrees, clockwise from the x axis (linear). */
  angle: number;
  stops: GradientStop[];
}

export type LineEnd = 'none' | 'triangle' | 'stealth' | 'arrow' | 'oval' | 'diamond';

export interface Stroke {
  color: string;
  alpha: number;
  /** EMU. */
  width: number;
  dash: string;
  head: LineEnd;
  tail: LineEnd;
}

export type ChartKind = 'bar' | 'line' | 'pie' | 'doughnut' | 'area' | 'scatter';

export interface ChartSeriesModel {
  name: string;
  values: number[];
  /** Scatter only: the x values. */
  xValues?: number[];
  color: string;
  /** Pie and doughnut: one colour per point. */
  pointColors?: string[];
  marker: boolean;
}

export interface ChartModel {
  kind: ChartKind;
  /** Bars run horizontally. */
  horizontal: boolean;
  grouping: 'clustered' | 'stacked' | 'percentStacked' | 'standard';
  title: string;
  categories: string[];
  series: ChartSeriesModel[];
  legend: 'r' | 'l' | 't' | 'b' | null;
  dataLabels: boolean;
  /** Doughnut hole, fraction of the radius. */
  holeSize: number;
  /** Bar gap as a fraction of a bar's width. */
  gapWidth: number;
  overlap: number;
}

/** Speaker notes of a slide: its paragraphs' texts. */
export type SlideNotes = string[];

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
  /**
   * Texts of SmartArt diagrams, by index into `runs` (their `runSources` entry is -1): where each
   * is kept in the diagram's drawing part and in its data part. A save writes both.
   */
  diagramRuns?: Record<number, DiagramRun>;
  /** The notes slide's texts, one per paragraph; absent or empty without notes. */
  notes?: SlideNotes;
  /** The slide is hidden in a show. */
  hidden?: boolean;
  /** The deck's notes page size in EMU (notesSz), where the file gives a usable one. */
  notesPage?: { W: number; H: number };
}

/** A diagram text's two copies: the DrawingML `t` elements numbered so (document order) in each part. */
export interface DiagramRun {
  drawing: string;
  drawingText: number;
  data: string;
  dataText: number;
}

/** The DrawingML main namespace (the `a:` elements). */
export const DRAWINGML_NS = 'http://schemas.openxmlformats.org/drawingml/2006/main';
