import type { Slide } from '../model';
import { loadThemeColors } from './colors';
import { backgroundOf, readBackground, type SlideBackground } from './fills';
import { IDENTITY_TRANSFORM } from './geometry';
import { readInheritedShapes } from './inheritedShapes';
import { readPartXml } from './packageParts';
import { readPlaceholderBoxes } from './placeholders';
import { partRelationships, type PptxContext } from './pptxContext';
import { readRelationships } from './relationships';
import { shapeTreeOf, walkShapeTree } from './shapeTree';
import { slideTexts } from './slideTexts';
import { firstElement, localElements } from './xml';

/** The first background found on the slide, its layout, then its master. */
async function firstBackground(
  ctx: PptxContext,
  doc: Document | null,
  byId: ReadonlyMap<string, string>,
  layout: string,
  master: string,
): Promise<SlideBackground | null> {
  return (
    (doc && (await backgroundOf(ctx, doc, byId))) ||
    (layout && (await readBackground(ctx, layout))) ||
    (master && (await readBackground(ctx, master))) ||
    null
  );
}

/** The paragraphs of a notes slide's body placeholder; empty when it has none with text. */
export function notesText(doc: Document | null): string[] {
  if (!doc) return [];
  for (const sp of localElements(doc, 'sp')) {
    if (firstElement(sp, 'ph')?.getAttribute('type') !== 'body') continue;
    const paragraphs = Array.from(localElements(sp, 'p'), (p) => Array.from(localElements(p, 't'), (t) => t.textContent ?? '').join(''));
    while (paragraphs.length > 0 && paragraphs[paragraphs.length - 1].trim() === '') paragraphs.pop();
    return paragraphs.some((p) => p.trim() !== '') ? paragraphs : [];
  }
  return [];
}

/** One slide part: background, inherited shapes, its own shapes and the texts they hold. */
export async function readSlide(ctx: PptxContext, path: string): Promise<Slide> {
  const doc = await readPartXml(ctx.zip, path);
  const { byId, byType } = await readRelationships(ctx.zip, path);
  const layout = byType.get('slideLayout') ?? '';
  const master = layout ? ((await partRelationships(ctx, layout)).byType.get('slideMaster') ?? '') : '';

  await loadThemeColors(ctx, master);
  const placeholders = layout ? await readPlaceholderBoxes(ctx, layout, true) : new Map();

  let bgColor = '#FFFFFF';
  let bgImg = '';
  const background = await firstBackground(ctx, doc, byId, layout, master);
  if (background && 'img' in background) bgImg = background.img;
  else if (background) bgColor = background.color;

  const shapes = layout ? [...(await readInheritedShapes(ctx, layout, 0))] : [];
  const texts = slideTexts(doc);
  const tree = doc && shapeTreeOf(doc);
  if (tree) {
    await walkShapeTree({ ctx, byId, placeholders, shapes, texts, skipPlaceholders: false, layoutPath: layout, masterPath: master }, tree, IDENTITY_TRANSFORM);
  }
  const slide: Slide = { W: ctx.W, H: ctx.H, bgColor, bgImg, shapes, runs: texts.runs, runSources: texts.runSources };
  if (Object.keys(texts.diagramRuns).length > 0) slide.diagramRuns = texts.diagramRuns;
  const notesPath = byType.get('notesSlide');
  if (notesPath) {
    const notes = notesText(await readPartXml(ctx.zip, notesPath));
    if (notes.length > 0) slide.notes = notes;
  }
  if (doc?.documentElement.getAttribute('show') === '0') slide.hidden = true;
  return slide;
}
