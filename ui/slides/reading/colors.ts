import { partRelationships, sharedPart, type PptxContext, type ThemeInfo } from './pptxContext';
import { firstElement } from './xml';

/** What the common scheme names mean when the theme does not say. */
export const FALLBACK_SCHEME_COLORS: ReadonlyMap<string, string> = new Map([
  ['bg1', '#FFFFFF'],
  ['lt1', '#FFFFFF'],
  ['tx1', '#1A2233'],
  ['dk1', '#1A2233'],
]);

const MAPPED_NAMES = [
  'bg1', 'tx1', 'bg2', 'tx2',
  'accent1', 'accent2', 'accent3', 'accent4', 'accent5', 'accent6',
  'hlink', 'folHlink',
];

const PRESET_COLORS: Record<string, string> = {
  black: '000000', white: 'FFFFFF', red: 'FF0000', green: '008000', blue: '0000FF', yellow: 'FFFF00',
  gray: '808080', grey: '808080', darkGray: 'A9A9A9', lightGray: 'D3D3D3', orange: 'FFA500', navy: '000080',
  silver: 'C0C0C0', maroon: '800000', purple: '800080', teal: '008080', olive: '808000', lime: '00FF00',
  cyan: '00FFFF', magenta: 'FF00FF', darkBlue: '00008B', darkRed: '8B0000', darkGreen: '006400',
};

function themeFonts(theme: Document | null, group: 'majorFont' | 'minorFont'): { latin: string; ea: string } {
  const fonts = firstElement(theme, group);
  return {
    latin: firstElement(fonts, 'latin')?.getAttribute('typeface') ?? '',
    ea: firstElement(fonts, 'ea')?.getAttribute('typeface') ?? '',
  };
}

function listChildren(parent: Element | null): Element[] {
  return parent ? Array.from(parent.children) : [];
}

/** The theme a master uses: its colour map, colour scheme, fonts and format scheme; read once per master. */
export async function loadTheme(ctx: PptxContext, masterPath: string): Promise<ThemeInfo> {
  const known = ctx.themes.get(masterPath);
  if (known) return known;
  const clrMap = new Map<string, string>();
  const colors = new Map<string, string>();
  const master = masterPath ? await sharedPart(ctx, masterPath) : null;
  const mapElement = firstElement(master, 'clrMap');
  for (const name of MAPPED_NAMES) {
    const slot = mapElement?.getAttribute(name);
    if (slot) clrMap.set(name, slot);
  }
  const themePath = masterPath ? (await partRelationships(ctx, masterPath)).byType.get('theme') : undefined;
  const theme = themePath ? await sharedPart(ctx, themePath) : null;
  for (const slot of firstElement(theme, 'clrScheme')?.children ?? []) {
    const value = firstElement(slot, 'srgbClr')?.getAttribute('val') || firstElement(slot, 'sysClr')?.getAttribute('lastClr');
    if (value) colors.set(slot.localName, value.toUpperCase());
  }
  const info: ThemeInfo = {
    clrMap,
    colors,
    major: themeFonts(theme, 'majorFont'),
    minor: themeFonts(theme, 'minorFont'),
    fillStyles: listChildren(firstElement(theme, 'fillStyleLst')),
    bgFillStyles: listChildren(firstElement(theme, 'bgFillStyleLst')),
    lineStyles: listChildren(firstElement(theme, 'lnStyleLst')),
  };
  ctx.themes.set(masterPath, info);
  return info;
}

/** Makes the master's theme the one colours are read against; kept for the whole slide. */
export async function loadThemeColors(ctx: PptxContext, masterPath: string): Promise<void> {
  const theme = await loadTheme(ctx, masterPath);
  ctx.theme = theme;
  ctx.clrMap = theme.clrMap;
  ctx.themeMap = theme.colors;
}

/** A scheme colour through the master's colour map and the theme; null when the theme lacks it. */
export function schemeColor(ctx: PptxContext, name: string): string | null {
  const slot = ctx.clrMap?.get(name) ?? name;
  const value = ctx.themeMap?.get(slot);
  return value === undefined ? null : `#${value}`;
}

export interface Paint {
  color: string;
  /** 0 (clear) to 1 (opaque). */
  alpha: number;
}

function rgbOf(hex: string): [number, number, number] {
  const n = parseInt(hex.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

function hexOf([r, g, b]: [number, number, number]): string {
  const part = (v: number) => Math.round(Math.max(0, Math.min(255, v))).toString(16).padStart(2, '0');
  return `#${part(r)}${part(g)}${part(b)}`.toUpperCase();
}

function toHsl([r, g, b]: [number, number, number]): [number, number, number] {
  const [R, G, B] = [r / 255, g / 255, b / 255];
  const max = Math.max(R, G, B);
  const min = Math.min(R, G, B);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  const h = max === R ? (G - B) / d + (G < B ? 6 : 0) : max === G ? (B - R) / d + 2 : (R - G) / d + 4;
  return [h / 6, s, l];
}

function fromHsl([h, s, l]: [number, number, number]): [number, number, number] {
  if (s === 0) return [l * 255, l * 255, l * 255];
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const channel = (t: number) => {
    const u = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
    if (u < 1 / 6) return p + (q - p) * 6 * u;
    if (u < 1 / 2) return q;
    if (u < 2 / 3) return p + (q - p) * (2 / 3 - u) * 6;
    return p;
  };
  return [channel(h + 1 / 3) * 255, channel(h) * 255, channel(h - 1 / 3) * 255];
}

/** Applies the colour element's modifiers (luminance, tint, shade, saturation, alpha) in document order. */
function modified(base: string, element: Element): Paint {
  let rgb = rgbOf(base);
  let alpha = 1;
  for (const mod of element.children) {
    const v = Number(mod.getAttribute('val') ?? 0) / 100000;
    switch (mod.localName) {
      case 'lumMod': {
        const [h, s, l] = toHsl(rgb);
        rgb = fromHsl([h, s, Math.min(1, l * v)]);
        break;
      }
      case 'lumOff': {
        const [h, s, l] = toHsl(rgb);
        rgb = fromHsl([h, s, Math.max(0, Math.min(1, l + v))]);
        break;
      }
      case 'satMod': {
        const [h, s, l] = toHsl(rgb);
        rgb = fromHsl([h, Math.min(1, s * v), l]);
        break;
      }
      case 'tint':
        rgb = rgb.map((c) => 255 - (255 - c) * v) as [number, number, number];
        break;
      case 'shade':
        rgb = rgb.map((c) => c * v) as [number, number, number];
        break;
      case 'alpha':
        alpha = v;
        break;
    }
  }
  return { color: hexOf(rgb), alpha };
}

/** The colour element itself (srgbClr, schemeClr, …) found directly or as the first colour below `element`. */
function colorElementOf(element: Element | null): Element | null {
  if (!element) return null;
  for (const name of ['srgbClr', 'schemeClr', 'sysClr', 'prstClr', 'scrgbClr', 'hslClr']) {
    // An RGB colour without its value says nothing; a later colour may.
    if (element.localName === name) return name === 'srgbClr' && !element.getAttribute('val') ? null : element;
  }
  for (const child of element.children) {
    const found = colorElementOf(child);
    if (found) return found;
  }
  return null;
}

/**
 * The colour given below the element, its modifiers applied; `placeholder` stands for `phClr`
 * (the colour a style reference brings). Null when none is given.
 */
export function readPaint(ctx: PptxContext, element: Element | null, placeholder?: Paint | null): Paint | null {
  const color = colorElementOf(element);
  if (!color) return null;
  let base: string | null = null;
  switch (color.localName) {
    case 'srgbClr':
      base = `#${(color.getAttribute('val') ?? '000000').toUpperCase()}`;
      break;
    case 'sysClr':
      base = `#${(color.getAttribute('lastClr') ?? '000000').toUpperCase()}`;
      break;
    case 'prstClr':
      base = `#${PRESET_COLORS[color.getAttribute('val') ?? ''] ?? '000000'}`;
      break;
    case 'scrgbClr': {
      const pct = (n: string) => Math.round((255 * Number(color.getAttribute(n) ?? 0)) / 100000);
      base = hexOf([pct('r'), pct('g'), pct('b')]);
      break;
    }
    case 'schemeClr': {
      const name = color.getAttribute('val') ?? '';
      if (name === 'phClr') {
        if (!placeholder) return null;
        const paint = modified(placeholder.color, color);
        return { color: paint.color, alpha: paint.alpha * placeholder.alpha };
      }
      base = schemeColor(ctx, name) ?? FALLBACK_SCHEME_COLORS.get(name) ?? null;
      break;
    }
  }
  if (!base || !/^#[0-9A-F]{6}$/.test(base)) return null;
  return modified(base, color);
}

/** The colour given below the element, modifiers applied; null when none is given. */
export function readColor(ctx: PptxContext, element: Element | null, placeholder?: Paint | null): string | null {
  return readPaint(ctx, element, placeholder)?.color ?? null;
}
