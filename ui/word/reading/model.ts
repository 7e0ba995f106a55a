// The document as the reader hands it to the view and the writer. Every paragraph, table and
// inline item keeps the text of the element it came from (or its range in the part), so a save can
// put untouched pieces back exactly as they were.

/** Character formatting after styles are applied; sizes in points. */
export interface RunProps {
  fontAscii?: string;
  fontEastAsia?: string;
  size?: number;
  bold?: boolean;
  italic?: boolean;
  /** Word's underline kind ("single", "double", …); "none" switches an inherited one off. */
  underline?: string;
  strike?: boolean;
  color?: string;
  highlight?: string;
  shading?: string;
  vertAlign?: 'superscript' | 'subscript' | 'baseline';
  caps?: boolean;
  smallCaps?: boolean;
  hidden?: boolean;
  /** Letter spacing in twentieths of a point. */
  spacing?: number;
}

export interface Border {
  style: string;
  /** Width in eighths of a point. */
  size: number;
  color?: string;
}

/** Paragraph formatting after styles are applied; lengths in twentieths of a point. */
export interface ParaProps {
  styleId?: string;
  align?: string;
  indLeft?: number;
  indRight?: number;
  /** First-line indent; negative for a hanging indent. */
  firstLine?: number;
  before?: number;
  after?: number;
  beforeAuto?: boolean;
  afterAuto?: boolean;
  line?: number;
  lineRule?: string;
  contextualSpacing?: boolean;
  numId?: string;
  ilvl?: number;
  pageBreakBefore?: boolean;
  shading?: string;
  borderTop?: Border;
  borderBottom?: Border;
  borderLeft?: Border;
  borderRight?: Border;
  outlineLevel?: number;
  /** Kept on the same page as the next paragraph. */
  keepNext?: boolean;
  /** Never leaves a single line of it alone at a page's foot or head. */
  widowControl?: boolean;
  /** Tab stops set on the paragraph (and its style), by position; "clear" stops remove inherited ones. */
  tabs?: TabStop[];
}

export interface TabStop {
  /** From the paragraph's left indent's origin (the text's left edge), in twips. */
  pos: number;
  align: 'left' | 'center' | 'right' | 'decimal' | 'bar' | 'clear';
  leader?: string;
}

export interface TextInline {
  kind: 'text';
  /** The run's `w:rPr` as written ('' when it had none). */
  rPrXml: string;
  props: RunProps;
  /** Tabs as "\t", line breaks as "\n". */
  text: string;
  /** Hidden items (bookmarks, comment ranges, field codes) that followed this run. */
  after: string;
  /** The text is the shown result of a page-number field: the number of its page, or of all pages. */
  field?: 'page' | 'pages';
}

export type AtomShow =
  | { type: 'image'; src?: string; widthPx: number; heightPx: number; label?: string; floating?: boolean; place?: FloatPlace }
  | { type: 'box'; label: string; widthPx?: number; heightPx?: number }
  | { type: 'noteRef'; note: 'footnote' | 'endnote'; id: string }
  | { type: 'comment'; id: string }
  | { type: 'pageBreak' }
  | { type: 'columnBreak' }
  | { type: 'text'; text: string };

/** Where an anchored picture sits and how text flows round it, as far as a flowing page can show it. */
export interface FloatPlace {
  /** square, tight, through: text beside it; topAndBottom: text above and below; none: over or behind the text. */
  wrap: 'square' | 'topAndBottom' | 'none';
  /** The side it keeps to across the column. */
  side: 'left' | 'right' | 'center';
  /** From the column's left edge and the paragraph's top, for a picture over or behind the text. */
  leftPx: number;
  topPx: number;
  /** Drawn under the text (Word's "behind text"); otherwise over it. */
  behind?: boolean;
}

/** Something in a run that is not text: kept as its whole run when the paragraph is rewritten. */
export interface AtomInline {
  kind: 'atom';
  xml: string;
  props: RunProps;
  show: AtomShow;
  after: string;
}

/** Runs inside an element that must enclose them again on writing: a link, an insertion, a deletion. */
export interface WrapInline {
  kind: 'wrap';
  type: 'link' | 'ins' | 'del' | 'field' | 'other';
  open: string;
  close: string;
  href?: string;
  title?: string;
  children: Inline[];
  after: string;
}

export type Inline = TextInline | AtomInline | WrapInline;

export interface Paragraph {
  kind: 'p';
  /** Index into the document's paragraph list; the surface's paragraphs carry it. */
  id: number;
  /** Range in the part's text; absent for paragraphs that did not come from a package part. */
  start?: number;
  end?: number;
  /** The `w:pPr` as written ('' when it had none). */
  pPrXml: string;
  props: ParaProps;
  /** Run formatting of the paragraph's mark (defaults, paragraph style, mark's own rPr). */
  markProps: RunProps;
  /** Hidden items before the first visible inline. */
  lead: string;
  inlines: Inline[];
  /** The list label Word draws before the text, with its formatting and what follows it. */
  label?: { text: string; props: RunProps; suffix: string };
  /** The paragraph ends a section (its properties hold a section break). */
  sectionEnd?: boolean;
  /** The table cell it sits in (cells are numbered across the part). */
  cellId?: number;
}

export interface TableCell {
  id: number;
  span: number;
  vMerge?: 'restart' | 'continue';
  /** Rows this cell covers when it starts a vertical merge. */
  rowSpan: number;
  widthTw?: number;
  shading?: string;
  vAlign?: string;
  borders: { top?: Border; bottom?: Border; left?: Border; right?: Border };
  blocks: Block[];
}

export interface TableRow {
  cells: TableCell[];
  heightTw?: number;
  /** Repeated at the top of every page the table runs onto. */
  header?: boolean;
}

export interface Table {
  kind: 'table';
  id: number;
  start?: number;
  end?: number;
  gridTw: number[];
  widthTw?: number;
  align?: string;
  indentTw?: number;
  borders: { top?: Border; bottom?: Border; left?: Border; right?: Border; insideH?: Border; insideV?: Border };
  rows: TableRow[];
}

export type Block = Paragraph | Table;

export interface PageSetup {
  widthTw: number;
  heightTw: number;
  marginTopTw: number;
  marginBottomTw: number;
  marginLeftTw: number;
  marginRightTw: number;
  /** Distances of the header from the sheet's top and of the footer from its bottom. */
  headerTw?: number;
  footerTw?: number;
}

/** A header or footer of each kind a section can name; a kind it does not name comes from the section before. */
export interface HeaderFooterSet {
  default?: Block[];
  first?: Block[];
  even?: Block[];
}

/** A part of the body with its own page, columns, headers and footers. */
export interface Section {
  /** Index into `blocks` just past the section's last block. */
  endBlock: number;
  /** The paragraph that ends the section (absent for the last). */
  endParagraphId?: number;
  /** How the section begins after the one before it. */
  start: 'nextPage' | 'continuous' | 'evenPage' | 'oddPage' | 'nextColumn';
  page: PageSetup;
  /** The first page has headers and footers of its own. */
  titlePage: boolean;
  headers: HeaderFooterSet;
  footers: HeaderFooterSet;
  columns?: { count: number; spaceTw: number; separator: boolean };
  /** Page numbering restarts here at this number. */
  pageNumberStart?: number;
}

export interface Note {
  id: string;
  blocks: Block[];
}

export interface Comment {
  id: string;
  author: string;
  text: string;
}

export interface WordDocument {
  /** The main part's path and text ('' for a document not read from a package). */
  partPath: string;
  partText: string;
  blocks: Block[];
  /** Every paragraph and table of the main part, by id. */
  paragraphs: Paragraph[];
  tables: Table[];
  page: PageSetup;
  header: Block[];
  footer: Block[];
  footnotes: Note[];
  endnotes: Note[];
  comments: Map<string, Comment>;
  /** Where a new paragraph goes in a body that has none: before the body's own section properties. */
  bodyInsertAt?: number;
  /** A list level's format, for labelling list paragraphs again after edits. */
  listLevel?: (numId: string, ilvl: number) => { format: string; text: string; start: number; legal: boolean } | undefined;
  /** The body's sections in order (absent for a document not read from a package: one section of `page`). */
  sections?: Section[];
  /** Even pages take the even header and footer. */
  evenAndOddHeaders?: boolean;
  /** Distance between the default tab stops, in twips. */
  defaultTabTw?: number;
  /** Object URLs made for pictures; revoked when the view goes. */
  objectUrls: string[];
}
