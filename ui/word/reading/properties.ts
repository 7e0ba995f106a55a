import type { Border, ParaProps, RunProps, TabStop } from './model';
import { attr, child, type XmlNode } from './xmlTree';

/** The theme's major and minor faces, Latin and east-Asian. */
export interface ThemeFonts {
  majorLatin?: string;
  minorLatin?: string;
  majorEastAsia?: string;
  minorEastAsia?: string;
}

/** A toggle such as `<w:b/>`, `<w:b w:val="0"/>`, `<w:b w:val="false"/>`. */
function onOff(node: XmlNode | undefined): boolean | undefined {
  if (!node) return undefined;
  const val = node.attrs.val;
  return !(val === '0' || val === 'false' || val === 'off');
}

function num(value: string | undefined): number | undefined {
  if (value === undefined) return undefined;
  const n = Number(value);
  return Number.isFinite(n) ? n : undefined;
}

function colour(value: string | undefined): string | undefined {
  return value && /^[0-9a-fA-F]{6}$/.test(value) ? `#${value}` : undefined;
}

function themeFace(name: string | undefined, theme: ThemeFonts): string | undefined {
  if (!name) return undefined;
  const major = name.startsWith('major');
  if (/EastAsia/.test(name)) return major ? theme.majorEastAsia : theme.minorEastAsia;
  return major ? theme.majorLatin : theme.minorLatin;
}

/** The properties a `w:rPr` sets itself; unset ones stay undefined so styles below show through. */
export function runPropsOf(rPr: XmlNode | undefined, theme: ThemeFonts): RunProps {
  const props: RunProps = {};
  if (!rPr) return props;
  for (const c of rPr.children) {
    const a = c.attrs;
    switch (c.name) {
      case 'rFonts': {
        const latin = a.ascii ?? a.hAnsi ?? themeFace(a.asciiTheme ?? a.hAnsiTheme, theme);
        const eastAsia = a.eastAsia ?? themeFace(a.eastAsiaTheme, theme);
        if (latin) props.fontAscii = latin;
        if (eastAsia) props.fontEastAsia = eastAsia;
        break;
      }
      case 'sz': {
        const half = num(a.val);
        if (half !== undefined && half > 0) props.size = half / 2;
        break;
      }
      case 'b':
        props.bold = onOff(c);
        break;
      case 'i':
        props.italic = onOff(c);
        break;
      case 'u':
        props.underline = a.val ?? 'single';
        break;
      case 'strike':
      case 'dstrike':
        props.strike = onOff(c);
        break;
      case 'color': {
        const value = colour(a.val);
        if (value) props.color = value;
        else if (a.val === 'auto') props.color = 'auto';
        break;
      }
      case 'highlight':
        if (a.val) props.highlight = a.val;
        break;
      case 'shd': {
        const fill = colour(a.fill);
        if (fill) props.shading = fill;
        break;
      }
      case 'vertAlign':
        if (a.val === 'superscript' || a.val === 'subscript' || a.val === 'baseline') props.vertAlign = a.val;
        break;
      case 'caps':
        props.caps = onOff(c);
        break;
      case 'smallCaps':
        props.smallCaps = onOff(c);
        break;
      case 'vanish':
        props.hidden = onOff(c);
        break;
      case 'spacing':
        props.spacing = num(a.val);
        break;
    }
  }
  return props;
}

export function borderOf(node: XmlNode | undefined): Border | undefined {
  if (!node) return undefined;
  const style = node.attrs.val ?? 'single';
  return { style, size: num(node.attrs.sz) ?? 4, color: colour(node.attrs.color) };
}

const TAB_ALIGN: Record<string, TabStop['align']> = {
  left: 'left', start: 'left', center: 'center', right: 'right', end: 'right', decimal: 'decimal', bar: 'bar', clear: 'clear', num: 'left',
};

/** Tab stops of a style below and of the paragraph itself: the paragraph's add to or clear the inherited ones. */
export function mergeTabs(inherited: TabStop[] | undefined, own: TabStop[] | undefined): TabStop[] | undefined {
  if (!own) return inherited;
  const byPos = new Map((inherited ?? []).map((t) => [t.pos, t]));
  for (const t of own) {
    if (t.align === 'clear') byPos.delete(t.pos);
    else byPos.set(t.pos, t);
  }
  const merged = [...byPos.values()].sort((a, b) => a.pos - b.pos);
  return merged.length ? merged : undefined;
}

/** The properties a `w:pPr` sets itself. */
export function paraPropsOf(pPr: XmlNode | undefined): ParaProps {
  const props: ParaProps = {};
  if (!pPr) return props;
  for (const c of pPr.children) {
    const a = c.attrs;
    switch (c.name) {
      case 'pStyle':
        props.styleId = a.val;
        break;
      case 'jc':
        props.align = a.val;
        break;
      case 'ind': {
        const left = num(a.left ?? a.start);
        const right = num(a.right ?? a.end);
        if (left !== undefined) props.indLeft = left;
        if (right !== undefined) props.indRight = right;
        const firstLine = num(a.firstLine);
        const hanging = num(a.hanging);
        // One signed figure: a hanging indent is a negative first line, so a later layer replaces either.
        if (hanging !== undefined) props.firstLine = -hanging;
        else if (firstLine !== undefined) props.firstLine = firstLine;
        // Character-based indents: a character is about one em of the default size.
        const firstChars = num(a.firstLineChars);
        if (firstChars !== undefined && firstLine === undefined && hanging === undefined) props.firstLine = firstChars * 2.1;
        break;
      }
      case 'spacing': {
        const before = num(a.before);
        const after = num(a.after);
        const line = num(a.line);
        if (before !== undefined) props.before = before;
        if (after !== undefined) props.after = after;
        if (a.beforeAutospacing) props.beforeAuto = a.beforeAutospacing === '1' || a.beforeAutospacing === 'true';
        if (a.afterAutospacing) props.afterAuto = a.afterAutospacing === '1' || a.afterAutospacing === 'true';
        if (line !== undefined) {
          props.line = line;
          props.lineRule = a.lineRule ?? 'auto';
        }
        break;
      }
      case 'contextualSpacing':
        props.contextualSpacing = onOff(c);
        break;
      case 'numPr': {
        const numId = attr(child(c, 'numId'), 'val');
        const ilvl = num(attr(child(c, 'ilvl'), 'val'));
        if (numId !== undefined) props.numId = numId;
        if (ilvl !== undefined) props.ilvl = ilvl;
        break;
      }
      case 'pageBreakBefore':
        props.pageBreakBefore = onOff(c);
        break;
      case 'shd': {
        const fill = colour(a.fill);
        if (fill) props.shading = fill;
        break;
      }
      case 'pBdr':
        props.borderTop = borderOf(child(c, 'top'));
        props.borderBottom = borderOf(child(c, 'bottom'));
        props.borderLeft = borderOf(child(c, 'left'));
        props.borderRight = borderOf(child(c, 'right'));
        break;
      case 'outlineLvl':
        props.outlineLevel = num(a.val);
        break;
      case 'keepNext':
        props.keepNext = onOff(c);
        break;
      case 'widowControl':
        props.widowControl = onOff(c);
        break;
      case 'tabs':
        props.tabs = c.children
          .filter((t) => t.name === 'tab' && num(t.attrs.pos) !== undefined)
          .map((t) => ({ pos: num(t.attrs.pos)!, align: TAB_ALIGN[t.attrs.val ?? ''] ?? 'left', ...(t.attrs.leader && t.attrs.leader !== 'none' ? { leader: t.attrs.leader } : {}) }));
        break;
    }
  }
  return props;
}

/** Later layers win wherever they set a property. */
export function mergeProps<T extends object>(...layers: (T | undefined)[]): T {
  const merged = {} as Record<string, unknown>;
  for (const layer of layers) {
    if (!layer) continue;
    for (const key in layer) {
      const value = (layer as Record<string, unknown>)[key];
      if (value !== undefined) merged[key] = value;
    }
  }
  return merged as T;
}
