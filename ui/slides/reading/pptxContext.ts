import type JSZip from 'jszip';
import type { ShapeBox, SlideShape } from '../model';
import { readPartXml } from './packageParts';
import { readRelationships, type Relationships } from './relationships';

/** What a master's theme lends: colours, fonts and the format scheme's fill and line lists. */
export interface ThemeInfo {
  clrMap: Map<string, string>;
  colors: Map<string, string>;
  major: { latin: string; ea: string };
  minor: { latin: string; ea: string };
  fillStyles: Element[];
  bgFillStyles: Element[];
  lineStyles: Element[];
}

/** One reading of a package; its caches live only while the reading runs. */
export interface PptxContext {
  zip: JSZip;
  /** Layout or master part → placeholder key → box. */
  phCache: Map<string, Map<string, ShapeBox>>;
  /** Media part → data URL ("" when the part is missing). */
  imgCache: Map<string, Promise<string>>;
  /** Layout or master part → its non-placeholder shapes (a master's first, for a layout). */
  shapeCache: Map<string, SlideShape[]>;
  /** Colour-scheme slot (dk1, accent1, …) → six upper-case hex digits; null until loaded. */
  themeMap: Map<string, string> | null;
  /** Scheme colour name (bg1, tx1, …) → slot; null until loaded. */
  clrMap: Map<string, string> | null;
  W: number;
  H: number;
  /** Layouts, masters and themes are consulted by every slide: parsed once per part. */
  partCache: Map<string, Promise<Document | null>>;
  relsCache: Map<string, Promise<Relationships>>;
  /** Master part → its theme. */
  themes: Map<string, ThemeInfo>;
  /** The theme of the slide being read. */
  theme: ThemeInfo | null;
  /** The presentation part, for its default text style. */
  presentation: Document | null;
  /** Number of the slide being read, from 1; 0 while none is. */
  slideNumber: number;
}

export function createContext(zip: JSZip, W: number, H: number): PptxContext {
  return {
    zip,
    phCache: new Map(),
    imgCache: new Map(),
    shapeCache: new Map(),
    themeMap: null,
    clrMap: null,
    W,
    H,
    partCache: new Map(),
    relsCache: new Map(),
    themes: new Map(),
    theme: null,
    presentation: null,
    slideNumber: 0,
  };
}

/** The cache's entry for the key, loading it on first request; the entry exists before the load waits. */
export function cached<T>(cache: Map<string, Promise<T>>, key: string, load: () => Promise<T>): Promise<T> {
  let entry = cache.get(key);
  if (!entry) {
    entry = load();
    cache.set(key, entry);
  }
  return entry;
}

/** A shared part (layout, master, theme), parsed once; null when missing. */
export function sharedPart(ctx: PptxContext, path: string): Promise<Document | null> {
  return cached(ctx.partCache, path, () => readPartXml(ctx.zip, path));
}

export function partRelationships(ctx: PptxContext, path: string): Promise<Relationships> {
  return cached(ctx.relsCache, path, () => readRelationships(ctx.zip, path));
}
