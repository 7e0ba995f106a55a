import type { CellLook } from './sheetLook';
import { elementsNamed, firstElement, isOn, type XmlElement } from './xmlBits';

/**
 * The look of every cell format (`cellXfs`) of a styles part: its number format (built-in id
 * or code), bold, italic, underline, strike, font colour, solid fill, horizontal alignment, wrap.
 * `builtIn` gives the code of a built-in number format id (the codec's table).
 */
export function readCellLooks(stylesXml: string, themeXml: string | undefined, builtIn: (id: number) => string | undefined): CellLook[] {
  const custom = new Map<number, string>();
  for (const f of elementsNamed(firstElement(stylesXml, 'numFmts')?.inner ?? '', 'numFmt')) {
    const id = Number(f.attrs.numFmtId);
    if (Number.isInteger(id) && f.attrs.formatCode !== undefined) custom.set(id, f.attrs.formatCode);
  }
  const palette = themePalette(themeXml);
  const fonts = elementsNamed(firstElement(stylesXml, 'fonts')?.inner ?? '', 'font').map((f) => fontLook(f, palette));
  const fills = elementsNamed(firstElement(stylesXml, 'fills')?.inner ?? '', 'fill').map((f) => fillColour(f, palette));
  return elementsNamed(firstElement(stylesXml, 'cellXfs')?.inner ?? '', 'xf').map((xf) => {
    const look: CellLook = {};
    const id = Number(xf.attrs.numFmtId ?? 0);
    const format = custom.get(id) ?? builtIn(id);
    if (format !== undefined && format !== 'General') look.format = format;
    Object.assign(look, fonts[Number(xf.attrs.fontId ?? 0)]);
    const fill = fills[Number(xf.attrs.fillId ?? 0)];
    if (fill) look.fill = fill;
    const alignment = firstElement(xf.inner, 'alignment')?.attrs;
    const horizontal = alignment?.horizontal;
    if (horizontal === 'center' || horizontal === 'centerContinuous') look.align = 'center';
    else if (horizontal === 'right') look.align = 'right';
    else if (horizontal === 'left' || horizontal === 'fill' || horizontal === 'distributed') look.align = 'left';
    else if (horizontal === 'justify') look.align = 'justify';
    if (alignment?.wrapText !== undefined && isOn(alignment.wrapText)) look.wrap = true;
    return look;
  });
}

function fontLook(font: XmlElement, palette: string[]): CellLook {
  const look: CellLook = {};
  const flag = (name: string) => {
    const e = firstElement(font.inner, name);
    return e !== undefined && isOn(e.attrs.val);
  };
  if (flag('b')) look.bold = true;
  if (flag('i')) look.italic = true;
  const u = firstElement(font.inner, 'u');
  if (u && u.attrs.val !== 'none') look.underline = true;
  if (flag('strike')) look.strike = true;
  const color = colourOf(firstElement(font.inner, 'color')?.attrs, palette);
  // Black is every sheet's text colour already: left to the page's own (dark theme included).
  if (color && color !== '#000000') look.color = color;
  return look;
}

function fillColour(fill: XmlElement, palette: string[]): string | undefined {
  const pattern = firstElement(fill.inner, 'patternFill');
  if (!pattern || !pattern.attrs.patternType || pattern.attrs.patternType === 'none') return undefined;
  return colourOf(firstElement(pattern.inner, 'fgColor')?.attrs, palette) ?? (pattern.attrs.patternType === 'solid' ? undefined : undefined);
}

/** A colour element's attributes as CSS: rgb, theme (with tint) or indexed. */
export function colourOf(attrs: Record<string, string> | undefined, palette: string[]): string | undefined {
  if (!attrs || attrs.auto === '1') return undefined;
  let rgb: string | undefined;
  if (attrs.rgb && /^[\da-fA-F]{6,8}$/.test(attrs.rgb)) rgb = attrs.rgb.slice(-6);
  else if (attrs.theme !== undefined) rgb = palette[Number(attrs.theme)];
  else if (attrs.indexed !== undefined) rgb = INDEXED[Number(attrs.indexed)];
  if (!rgb) return undefined;
  const tint = Number(attrs.tint ?? 0);
  return `#${(tint ? tinted(rgb, tint) : rgb).toLowerCase()}`;
}

/** Theme colours in the order cells number them: light 1, dark 1, light 2, dark 2, accents 1–6, links. */
function themePalette(themeXml: string | undefined): string[] {
  const palette = [...DEFAULT_THEME];
  const scheme = themeXml ? firstElement(themeXml, 'clrScheme')?.inner : undefined;
  if (!scheme) return palette;
  const names = ['lt1', 'dk1', 'lt2', 'dk2', 'accent1', 'accent2', 'accent3', 'accent4', 'accent5', 'accent6', 'hlink', 'folHlink'];
  names.forEach((name, k) => {
    const e = firstElement(scheme, name);
    const value = e && (firstElement(e.inner, 'srgbClr')?.attrs.val ?? firstElement(e.inner, 'sysClr')?.attrs.lastClr);
    if (value && /^[\da-fA-F]{6}$/.test(value)) palette[k] = value;
  });
  return palette;
}

const DEFAULT_THEME = ['FFFFFF', '000000', 'E7E6E6', '44546A', '4472C4', 'ED7D31', 'A5A5A5', 'FFC000', '5B9BD5', '70AD47', '0563C1', '954F72'];

/** The workbook's colour table by index (64: system foreground, 65: background). */
const INDEXED = [
  '000000', 'FFFFFF', 'FF0000', '00FF00', '0000FF', 'FFFF00', 'FF00FF', '00FFFF',
  '000000', 'FFFFFF', 'FF0000', '00FF00', '0000FF', 'FFFF00', 'FF00FF', '00FFFF',
  '800000', '008000', '000080', '808000', '800080', '008080', 'C0C0C0', '808080',
  '9999FF', '993366', 'FFFFCC', 'CCFFFF', '660066', 'FF8080', '0066CC', 'CCCCFF',
  '000080', 'FF00FF', 'FFFF00', '00FFFF', '800080', '800000', '008080', '0000FF',
  '00CCFF', 'CCFFFF', 'CCFFCC', 'FFFF99', '99CCFF', 'FF99CC', 'CC99FF', 'FFCC99',
  '3366FF', '33CCCC', '99CC00', 'FFCC00', 'FF9900', 'FF6600', '666699', '969696',
  '003366', '339966', '003300', '333300', '993300', '993366', '333399', '333333',
];

/** A tint moves the colour's lightness toward white (positive) or black (negative). */
function tinted(rgb: string, tint: number): string {
  const [h, s, l] = toHsl(parseInt(rgb.slice(0, 2), 16) / 255, parseInt(rgb.slice(2, 4), 16) / 255, parseInt(rgb.slice(4, 6), 16) / 255);
  const lum = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
  return fromHsl(h, s, Math.min(1, Math.max(0, lum)));
}

function toHsl(r: number, g: number, b: number): [number, number, number] {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  const h = max === r ? (g - b) / d + (g < b ? 6 : 0) : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return [h / 6, s, l];
}

function fromHsl(h: number, s: number, l: number): string {
  const hue = (p: number, q: number, t: number) => {
    const u = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
    if (u < 1 / 6) return p + (q - p) * 6 * u;
    if (u < 1 / 2) return q;
    if (u < 2 / 3) return p + (q - p) * (2 / 3 - u) * 6;
    return p;
  };
  let r = l;
  let g = l;
  let b = l;
  if (s !== 0) {
    const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const p = 2 * l - q;
    r = hue(p, q, h + 1 / 3);
    g = hue(p, q, h);
    b = hue(p, q, h - 1 / 3);
  }
  const hex = (x: number) => Math.round(x * 255).toString(16).padStart(2, '0');
  return hex(r) + hex(g) + hex(b);
}
