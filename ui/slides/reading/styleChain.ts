import { readPaint } from './colors';
import { matchLayoutPlaceholder, matchMasterPlaceholder, placeholderShapes } from './placeholders';
import { sharedPart, type PptxContext } from './pptxContext';
import type { ShapeTreeScope } from './shapeScope';
import type { TextStyleChain } from './textStyles';
import { firstElement } from './xml';

function childNamed(element: Element | null | undefined, name: string): Element | null {
  if (!element) return null;
  for (const child of element.children) if (child.localName === name) return child;
  return null;
}

/** The master's text style for a placeholder kind: titleStyle, bodyStyle or otherStyle. */
function masterTextStyle(master: Document | null, type: string | null): Element | null {
  const txStyles = firstElement(master, 'txStyles');
  if (!txStyles) return null;
  if (type === null) return childNamed(txStyles, 'otherStyle');
  if (type === 'title' || type === 'ctrTitle') return childNamed(txStyles, 'titleStyle');
  if (type === 'dt' || type === 'ftr' || type === 'sldNum' || type === 'hdr') return childNamed(txStyles, 'otherStyle');
  return childNamed(txStyles, 'bodyStyle');
}

function presentationDefaults(ctx: PptxContext): Element | null {
  return firstElement(ctx.presentation, 'defaultTextStyle');
}

function fontReference(ctx: PptxContext, element: Element): TextStyleChain['fontRef'] {
  const fontRef = firstElement(childNamed(element, 'style'), 'fontRef');
  if (!fontRef) return null;
  return { font: fontRef.getAttribute('idx') === 'major' ? '+mj-lt' : '+mn-lt', color: readPaint(ctx, fontRef) };
}

/** A shape and the placeholders it follows on the layout and the master, nearest first. */
export interface InheritedShapes {
  chain: TextStyleChain;
  /** The shape itself, then the layout's and master's placeholder it follows (when any). */
  shapes: Element[];
}

function txBodyParts(sp: Element | null): { lstStyle: Element | null; bodyPr: Element | null } {
  const txBody = childNamed(sp, 'txBody');
  return { lstStyle: childNamed(txBody, 'lstStyle'), bodyPr: childNamed(txBody, 'bodyPr') };
}

/**
 * Where a shape's text and outline take what they do not state: the placeholders it follows and
 * the master's and presentation's text styles.
 */
export async function inheritanceOf(scope: ShapeTreeScope, element: Element, ph: Element | null): Promise<InheritedShapes> {
  const { ctx } = scope;
  const master = scope.masterPath ? await sharedPart(ctx, scope.masterPath) : null;
  const layout = scope.layoutPath ? await sharedPart(ctx, scope.layoutPath) : null;
  const shapes: Element[] = [element];
  let type: string | null = null;
  if (ph && !scope.skipPlaceholders) {
    type = ph.getAttribute('type');
    const idx = ph.getAttribute('idx') ?? '';
    const layoutSp = layout ? matchLayoutPlaceholder(placeholderShapes(layout), type ?? 'body', idx) : null;
    if (layoutSp) {
      shapes.push(layoutSp);
      type ??= firstElement(layoutSp, 'ph')?.getAttribute('type') ?? null;
    }
    type ??= 'body';
    const masterSp = master ? matchMasterPlaceholder(placeholderShapes(master), type) : null;
    if (masterSp) shapes.push(masterSp);
  }
  const lists: Element[] = [];
  const bodyPrs: Element[] = [];
  for (const sp of shapes) {
    const { lstStyle, bodyPr } = txBodyParts(sp);
    if (lstStyle) lists.push(lstStyle);
    if (bodyPr) bodyPrs.push(bodyPr);
  }
  const sharedLists = new Set<Element>();
  const style = masterTextStyle(master, type);
  if (style) sharedLists.add(style);
  const defaults = presentationDefaults(ctx);
  if (defaults) sharedLists.add(defaults);
  lists.push(...sharedLists);
  let fontRef = null;
  for (const sp of shapes) {
    fontRef = fontReference(ctx, sp);
    if (fontRef) break;
  }
  return { chain: { lists, bodyPrs, fontRef, sharedLists }, shapes };
}
