import type { Border, ParaProps, RunProps } from './model';
import { borderOf, mergeProps, mergeTabs, paraPropsOf, runPropsOf, type ThemeFonts } from './properties';
import { attr, child, type XmlNode } from './xmlTree';

export interface TableBorders {
  top?: Border;
  bottom?: Border;
  left?: Border;
  right?: Border;
  insideH?: Border;
  insideV?: Border;
}

/** What a table style gives the cells of one part of a table (its first row, banded rows, …). */
export interface TablePartStyle {
  run: RunProps;
  shading?: string;
  borders?: TableBorders;
}

interface StyleEntry {
  type: string;
  basedOn?: string;
  para: ParaProps;
  run: RunProps;
  tableBorders?: TableBorders;
  parts?: Map<string, TablePartStyle>;
}

function tablePartsOf(style: XmlNode): Map<string, TablePartStyle> | undefined {
  let parts: Map<string, TablePartStyle> | undefined;
  for (const c of style.children) {
    if (c.name !== 'tblStylePr' || !c.attrs.type) continue;
    const fill = attr(child(child(c, 'tcPr'), 'shd'), 'fill');
    (parts ??= new Map()).set(c.attrs.type, {
      run: runPropsOf(child(c, 'rPr'), {}),
      ...(fill && /^[0-9a-fA-F]{6}$/.test(fill) ? { shading: `#${fill}` } : {}),
      ...(child(child(c, 'tcPr'), 'tcBorders') ? { borders: tableBordersOf(child(child(c, 'tcPr'), 'tcBorders')) } : {}),
    });
  }
  return parts;
}

export function tableBordersOf(tblBorders: XmlNode | undefined): TableBorders | undefined {
  if (!tblBorders) return undefined;
  return {
    top: borderOf(child(tblBorders, 'top')),
    bottom: borderOf(child(tblBorders, 'bottom')),
    left: borderOf(child(tblBorders, 'left') ?? child(tblBorders, 'start')),
    right: borderOf(child(tblBorders, 'right') ?? child(tblBorders, 'end')),
    insideH: borderOf(child(tblBorders, 'insideH')),
    insideV: borderOf(child(tblBorders, 'insideV')),
  };
}

export interface ResolvedStyle {
  para: ParaProps;
  run: RunProps;
  tableBorders?: TableBorders;
  /** A table style's formatting of the table's parts, by part (firstRow, band1Horz, …). */
  tableParts?: Map<string, TablePartStyle>;
}

// basedOn chains in damaged files may loop or run very deep; Word itself stops well before this.
const LONGEST_CHAIN = 32;

/** Document defaults and named styles, resolved through their basedOn chains on demand. */
export class StyleSheet {
  readonly defaultRun: RunProps;
  readonly defaultPara: ParaProps;
  private readonly entries = new Map<string, StyleEntry>();
  private readonly defaults = new Map<string, string>();
  /** Resolved paragraph formatting by style id ('' for the default): shared, never changed by readers. */
  private readonly paragraphs = new Map<string, { para: ParaProps; run: RunProps }>();
  private readonly resolved = new Map<string, ResolvedStyle>();

  constructor(root: XmlNode | undefined, readonly theme: ThemeFonts) {
    const styles = root ? child(root, 'styles') : undefined;
    const docDefaults = child(styles, 'docDefaults');
    this.defaultRun = runPropsOf(child(child(docDefaults, 'rPrDefault'), 'rPr'), theme);
    this.defaultPara = paraPropsOf(child(child(docDefaults, 'pPrDefault'), 'pPr'));
    for (const style of styles?.children ?? []) {
      if (style.name !== 'style') continue;
      const id = style.attrs.styleId;
      const type = style.attrs.type ?? 'paragraph';
      if (!id) continue;
      const isDefault = style.attrs.default === '1' || style.attrs.default === 'true';
      if (isDefault && !this.defaults.has(type)) this.defaults.set(type, id);
      this.entries.set(id, {
        type,
        basedOn: attr(child(style, 'basedOn'), 'val'),
        para: paraPropsOf(child(style, 'pPr')),
        run: runPropsOf(child(style, 'rPr'), theme),
        tableBorders: tableBordersOf(child(child(style, 'tblPr'), 'tblBorders')),
        parts: type === 'table' ? tablePartsOf(style) : undefined,
      });
    }
  }

  /** The style a paragraph without its own `pStyle` takes. */
  defaultStyleOf(type: 'paragraph' | 'character' | 'table'): string | undefined {
    return this.defaults.get(type);
  }

  /** A style's properties with everything it is based on beneath them. */
  resolve(id: string | undefined): ResolvedStyle {
    if (!id) return { para: {}, run: {} };
    const known = this.resolved.get(id);
    if (known) return known;
    const chain: StyleEntry[] = [];
    const seen = new Set<string>();
    for (let at: string | undefined = id; at && !seen.has(at) && chain.length < LONGEST_CHAIN; ) {
      seen.add(at);
      const entry = this.entries.get(at);
      if (!entry) break;
      chain.unshift(entry);
      at = entry.basedOn;
    }
    const tabs = chain.reduce<ParaProps['tabs']>((acc, e) => mergeTabs(acc, e.para.tabs), undefined);
    const result = {
      para: { ...mergeProps<ParaProps>(...chain.map((e) => e.para)), tabs },
      run: mergeProps<RunProps>(...chain.map((e) => e.run)),
      tableBorders: chain.reduce<TableBorders | undefined>((acc, e) => (e.tableBorders ? mergeProps(acc, e.tableBorders) : acc), undefined),
      tableParts: chain.reduce<Map<string, TablePartStyle> | undefined>((acc, e) => {
        if (!e.parts) return acc;
        const merged = new Map(acc);
        for (const [type, part] of e.parts) {
          const below = merged.get(type);
          merged.set(type, below ? { run: mergeProps(below.run, part.run), shading: part.shading ?? below.shading, borders: mergeProps(below.borders, part.borders) } : part);
        }
        return merged;
      }, undefined),
    };
    // A paragraph style's own numbering is not inherited through a style's styleId.
    this.resolved.set(id, result);
    return result;
  }

  /** Paragraph formatting and the run formatting of its mark: defaults, then the paragraph style. */
  paragraph(styleId: string | undefined): { para: ParaProps; run: RunProps } {
    const key = styleId ?? '';
    const known = this.paragraphs.get(key);
    if (known) return known;
    const style = this.resolve(styleId ?? this.defaults.get('paragraph'));
    const result = {
      para: { ...mergeProps<ParaProps>(this.defaultPara, style.para), tabs: mergeTabs(this.defaultPara.tabs, style.para.tabs) },
      run: mergeProps<RunProps>(this.defaultRun, style.run),
    };
    this.paragraphs.set(key, result);
    return result;
  }

  /** A character style's run formatting. */
  character(styleId: string | undefined): RunProps {
    return styleId ? this.resolve(styleId).run : {};
  }
}
