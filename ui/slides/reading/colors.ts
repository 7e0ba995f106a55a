import { partRelationships, sharedPart, type PptxContext } from './pptxContext';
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

/** The master's colour map and its theme's colour scheme, loaded by the first slide that has a master. */
export async function loadThemeColors(ctx: PptxContext, masterPath: string): Promise<void> {
  if (ctx.themeMap || !masterPath) return;
  const clrMap = new Map<string, string>();
  const themeMap = new Map<string, string>();

  const master = await sharedPart(ctx, masterPath);
  const mapElement = firstElement(master, 'clrMap');
  for (const name of MAPPED_NAMES) {
    const slot = mapElement?.getAttribute(name);
    if (slot) clrMap.set(name, slot);
  }

  const themePath = (await partRelationships(ctx, masterPath)).byType.get('theme');
  const theme = themePath ? await sharedPart(ctx, themePath) : null;
  for (const slot of firstElement(theme, 'clrScheme')?.children ?? []) {
    const value =
      firstElement(slot, 'srgbClr')?.getAttribute('val') || firstElement(slot, 'sysClr')?.getAttribute('lastClr');
    if (value) themeMap.set(slot.localName, value.toUpperCase());
  }

  ctx.clrMap = clrMap;
  ctx.themeMap = themeMap;
}

/** A scheme colour through the master's colour map and the theme; null when the theme lacks it. */
export function schemeColor(ctx: PptxContext, name: string): string | null {
  const slot = ctx.clrMap?.get(name) ?? name;
  const value = ctx.themeMap?.get(slot);
  return value === undefined ? null : `#${value}`;
}

/** The colour given below the element: RGB, then system, then scheme colour. Modifiers are not applied. */
export function readColor(ctx: PptxContext, element: Element | null): string | null {
  const rgb = firstElement(element, 'srgbClr')?.getAttribute('val');
  if (rgb) return `#${rgb.toUpperCase()}`;
  const system = firstElement(element, 'sysClr')?.getAttribute('lastClr');
  if (system) return `#${system.toUpperCase()}`;
  const scheme = firstElement(element, 'schemeClr');
  if (scheme) {
    const name = scheme.getAttribute('val') ?? '';
    return schemeColor(ctx, name) ?? FALLBACK_SCHEME_COLORS.get(name) ?? null;
  }
  return null;
}
