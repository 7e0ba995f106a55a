import type { TextBody, TextParagraph, TextRun } from '../model';
import type { PptxContext } from './pptxContext';
import {
  bodyAttr,
  bodyAutofit,
  levelProperties,
  resolveParagraphStyle,
  resolveRunStyle,
  type TextStyleChain,
} from './textStyles';
import { optionalNumber } from './xml';

const DEFAULT_SIDE_INSET = 91440;
const DEFAULT_TOP_INSET = 45720;

function childNamed(element: Element | null | undefined, name: string): Element | null {
  if (!element) return null;
  for (const child of element.children) if (child.localName === name) return child;
  return null;
}

function inset(chain: TextStyleChain, name: string, fallback: number): number {
  return optionalNumber(bodyAttr(chain, name)) ?? fallback;
}

function readParagraph(ctx: PptxContext, chain: TextStyleChain, p: Element, runIndex: ReadonlyMap<Element, number>): TextParagraph {
  const pPr = childNamed(p, 'pPr');
  const level = Math.max(0, Math.min(8, optionalNumber(pPr?.getAttribute('lvl')) ?? 0));
  const levels = levelProperties(chain, pPr, level);
  const style = resolveParagraphStyle(ctx, levels);
  const runs: TextRun[] = [];
  for (const child of p.children) {
    const name = child.localName;
    if (name === 'r' || name === 'fld') {
      const t = childNamed(child, 't');
      if (name === 'fld' && child.getAttribute('type') === 'slidenum' && ctx.slideNumber > 0) {
        runs.push({ text: String(ctx.slideNumber), run: -1, style: resolveRunStyle(ctx, chain, childNamed(child, 'rPr'), levels) });
        continue;
      }
      runs.push({
        text: t?.textContent ?? '',
        run: t ? (runIndex.get(t) ?? -1) : -1,
        style: resolveRunStyle(ctx, chain, childNamed(child, 'rPr'), levels),
      });
    } else if (name === 'br') {
      runs.push({ text: '\n', run: -1, style: resolveRunStyle(ctx, chain, childNamed(child, 'rPr'), levels) });
    }
  }
  return {
    runs,
    ...style,
    level,
    endStyle: resolveRunStyle(ctx, chain, childNamed(p, 'endParaRPr'), levels),
  };
}

function verticalOf(value: string | null): TextBody['vertical'] {
  if (value === 'vert' || value === 'vert270') return value;
  if (value === 'eaVert' || value === 'wordArtVert' || value === 'wordArtVertRtl' || value === 'mongolianVert') return 'eaVert';
  return 'horz';
}

/**
 * A text body with every paragraph's and run's properties resolved through the chain. `runIndex`
 * gives each `t` element its place in the slide's editable texts.
 */
export function readTextBody(ctx: PptxContext, txBody: Element, chain: TextStyleChain, runIndex: ReadonlyMap<Element, number>): TextBody {
  const paragraphs: TextParagraph[] = [];
  for (const child of txBody.children) if (child.localName === 'p') paragraphs.push(readParagraph(ctx, chain, child, runIndex));
  const autofit = bodyAutofit(chain);
  const isNorm = autofit?.localName === 'normAutofit';
  const fontScale = isNorm ? (optionalNumber(autofit.getAttribute('fontScale')) ?? 100000) / 100000 : 1;
  const reduction = isNorm ? (optionalNumber(autofit.getAttribute('lnSpcReduction')) ?? 0) / 100000 : 0;
  const anchor = bodyAttr(chain, 'anchor');
  return {
    paragraphs,
    insets: {
      l: inset(chain, 'lIns', DEFAULT_SIDE_INSET),
      t: inset(chain, 'tIns', DEFAULT_TOP_INSET),
      r: inset(chain, 'rIns', DEFAULT_SIDE_INSET),
      b: inset(chain, 'bIns', DEFAULT_TOP_INSET),
    },
    anchor: anchor === 'ctr' || anchor === 'b' ? anchor : 't',
    anchorCenter: bodyAttr(chain, 'anchorCtr') === '1',
    wrap: bodyAttr(chain, 'wrap') !== 'none',
    vertical: verticalOf(bodyAttr(chain, 'vert')),
    columns: Math.max(1, Math.min(16, optionalNumber(bodyAttr(chain, 'numCol')) ?? 1)),
    columnGap: optionalNumber(bodyAttr(chain, 'spcCol')) ?? 0,
    fontScale: fontScale > 0 && fontScale <= 1 ? fontScale : 1,
    spacingReduction: Math.max(0, Math.min(0.9, reduction)),
    shrinkToFit: isNorm,
  };
}
