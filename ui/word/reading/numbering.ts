import type { ParaProps, RunProps } from './model';
import { paraPropsOf, runPropsOf, type ThemeFonts } from './properties';
import { attr, child, type XmlNode } from './xmlTree';

export interface ListLevel {
  format: string;
  /** Label pattern, "%1." style. */
  text: string;
  start: number;
  /** Level numbers follow decimal whatever their own format (legal numbering). */
  legal: boolean;
  /** What follows the label: "tab", "space" or "nothing". */
  suffix: string;
  para: ParaProps;
  run: RunProps;
  /** The counter it counts on (its abstract list) and whether this list restarts the level. */
  counter?: string;
  restart?: boolean;
}

interface NumEntry {
  abstractId: string;
  startOverride: Map<number, number>;
  levelOverride: Map<number, ListLevel>;
}

function levelOf(lvl: XmlNode, theme: ThemeFonts): ListLevel {
  return {
    format: attr(child(lvl, 'numFmt'), 'val') ?? 'decimal',
    text: attr(child(lvl, 'lvlText'), 'val') ?? '',
    start: Number(attr(child(lvl, 'start'), 'val') ?? 1) || 0,
    legal: !!child(lvl, 'isLgl'),
    suffix: attr(child(lvl, 'suff'), 'val') ?? 'tab',
    para: paraPropsOf(child(lvl, 'pPr')),
    run: runPropsOf(child(lvl, 'rPr'), theme),
  };
}

/** The lists of numbering.xml: each `w:num` and the abstract list it points at. */
export class Numbering {
  private readonly abstracts = new Map<string, Map<number, ListLevel>>();
  private readonly abstractLinks = new Map<string, string>();
  private readonly nums = new Map<string, NumEntry>();

  constructor(root: XmlNode | undefined, theme: ThemeFonts) {
    const numbering = root ? child(root, 'numbering') : undefined;
    for (const c of numbering?.children ?? []) {
      if (c.name === 'abstractNum' && c.attrs.abstractNumId !== undefined) {
        const levels = new Map<number, ListLevel>();
        for (const lvl of c.children) {
          if (lvl.name === 'lvl') levels.set(Number(lvl.attrs.ilvl ?? 0), levelOf(lvl, theme));
        }
        this.abstracts.set(c.attrs.abstractNumId, levels);
        const link = attr(child(c, 'numStyleLink'), 'val');
        if (link) this.abstractLinks.set(c.attrs.abstractNumId, link);
      } else if (c.name === 'num' && c.attrs.numId !== undefined) {
        const entry: NumEntry = { abstractId: attr(child(c, 'abstractNumId'), 'val') ?? '', startOverride: new Map(), levelOverride: new Map() };
        for (const o of c.children) {
          if (o.name !== 'lvlOverride') continue;
          const ilvl = Number(o.attrs.ilvl ?? 0);
          const start = attr(child(o, 'startOverride'), 'val');
          if (start !== undefined) entry.startOverride.set(ilvl, Number(start) || 0);
          const lvl = child(o, 'lvl');
          if (lvl) entry.levelOverride.set(ilvl, levelOf(lvl, theme));
        }
        this.nums.set(c.attrs.numId, entry);
      }
    }
  }

  /** A list's level, counting on the abstract list it shares with others; a list's own start or level restarts it. */
  level(numId: string, ilvl: number): ListLevel | undefined {
    const entry = this.nums.get(numId);
    if (!entry) return undefined;
    const counter = `abstract:${entry.abstractId}`;
    const override = entry.levelOverride.get(ilvl);
    if (override) return { ...override, counter, restart: true };
    const level = this.abstracts.get(entry.abstractId)?.get(ilvl);
    if (!level) return undefined;
    const start = entry.startOverride.get(ilvl);
    return start === undefined ? { ...level, counter } : { ...level, start, counter, restart: true };
  }

  /** numId "0" and unknown lists switch numbering off. */
  has(numId: string | undefined): numId is string {
    return numId !== undefined && numId !== '0' && this.nums.has(numId);
  }
}
