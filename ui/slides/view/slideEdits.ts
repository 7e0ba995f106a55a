// Edits made on the slide, as pure changes of the slide list.
import type { Slide, TextParagraph, TextRun } from '../model';
import type { EditedParagraphs } from './TextEditor';

function replaceSlide(slides: readonly Slide[], index: number, slide: Slide): Slide[] {
  return slides.map((s, i) => (i === index ? slide : s));
}

function sameStructure(paragraphs: readonly TextParagraph[], edited: EditedParagraphs): boolean {
  if (paragraphs.length !== edited.length) return false;
  return paragraphs.every((p, i) => {
    const runs = p.runs.filter((r) => r.run >= 0).map((r) => r.run);
    const now = edited[i].map((r) => r.run);
    return runs.length === now.length && runs.every((r, k) => r === now[k]);
  });
}

/**
 * A diagram's texts as edited. A diagram's paragraphs are its data points' and stay as they are:
 * each run keeps its own element, a run the editor dropped becomes empty, and text typed outside
 * any run joins the run before it (or the paragraph's first run), so nothing typed is lost.
 */
function diagramRunTexts(paragraphs: readonly TextParagraph[], edited: EditedParagraphs, runs: string[]): string[] {
  const own = paragraphs.map((p) => p.runs.filter((r) => r.run >= 0).map((r) => r.run));
  const known = new Set(own.flat());
  const written = new Set<number>();
  let previous = -1;
  edited.forEach((paragraph, i) => {
    let last = -1;
    let pending = '';
    const put = (run: number, text: string) => {
      runs[run] = (written.has(run) ? runs[run] : '') + text;
      written.add(run);
      last = previous = run;
    };
    for (const { run, text } of paragraph) {
      const target = known.has(run) ? run : last;
      if (target < 0) pending += text;
      else {
        put(target, pending + text);
        pending = '';
      }
    }
    const fallback = own[i]?.[0] ?? previous;
    if (pending && fallback >= 0) put(fallback, pending);
  });
  for (const run of known) if (!written.has(run)) runs[run] = '';
  return runs;
}

/**
 * The slide list with a text shape's paragraphs as the editor holds them. Texts of the same runs
 * only rewrite `runs`; added or removed paragraphs give the shape new paragraphs (copying the
 * properties of the paragraph and run each came from) and new texts for runs made by a split.
 */
export function withEditedShape(slides: readonly Slide[], slideIndex: number, shapeIndex: number, edited: EditedParagraphs): Slide[] {
  const slide = slides[slideIndex];
  const shape = slide?.shapes[shapeIndex];
  const body = shape?.body;
  if (!slide || !shape || !body) return slides.slice();
  const runs = slide.runs.slice();
  if (shape.diagram) return replaceSlide(slides, slideIndex, { ...slide, runs: diagramRunTexts(body.paragraphs, edited, runs) });
  if (sameStructure(body.paragraphs, edited)) {
    for (const paragraph of edited) for (const { run, text } of paragraph) runs[run] = text;
    return replaceSlide(slides, slideIndex, { ...slide, runs });
  }

  const runSources = slide.runSources.slice();
  const paragraphOfRun = new Map<number, number>();
  const runOf = new Map<number, TextRun>();
  body.paragraphs.forEach((p, i) =>
    p.runs.forEach((r) => {
      if (r.run >= 0) {
        paragraphOfRun.set(r.run, i);
        runOf.set(r.run, r);
      }
    }),
  );
  const used = new Set<number>();
  const paragraphs: TextParagraph[] = [];
  let lastSource = body.paragraphs.length - 1;
  let lastRun: TextRun | undefined = [...runOf.values()].pop();
  for (const editedParagraph of edited) {
    const firstKnown = editedParagraph.find((r) => r.run >= 0 && paragraphOfRun.has(r.run));
    const sourceIndex = firstKnown ? paragraphOfRun.get(firstKnown.run)! : lastSource;
    const source = body.paragraphs[Math.max(0, sourceIndex)];
    const newRuns: TextRun[] = [];
    for (const { run, text } of editedParagraph) {
      const original = runOf.get(run) ?? lastRun;
      if (!original) continue;
      if (run >= 0 && runOf.has(run) && !used.has(run)) {
        used.add(run);
        runs[run] = text;
        newRuns.push({ ...original, text });
      } else {
        const slot = runs.length;
        runs.push(text);
        runSources.push(-1);
        newRuns.push({ text, run: slot, style: original.style, source: original.source ?? original.run });
      }
      lastRun = original;
    }
    paragraphs.push({ ...source, runs: newRuns });
    lastSource = sourceIndex;
  }
  // Runs whose text was removed with their paragraph keep nothing.
  for (const run of runOf.keys()) if (!used.has(run)) runs[run] = '';
  const shapes = slide.shapes.slice();
  shapes[shapeIndex] = { ...shape, body: { ...body, paragraphs, restructured: true } };
  return replaceSlide(slides, slideIndex, { ...slide, runs, runSources, shapes });
}

/** Told on a double-click on a diagram's text whose two copies (data and drawing) were not found to agree. */
export const SMARTART_READ_ONLY = '这段 SmartArt 文字不能在此修改：图形的数据与绘图两处各存一份文字，此处两份对不上，改动其中一份会使文件前后不一致。';

/** Whether a text can be written back into the file: into its slide element or into both copies of a diagram's. */
export function isWritableRun(slide: Slide, run: number): boolean {
  return (slide.runSources[run] ?? -1) >= 0 || slide.diagramRuns?.[run] !== undefined;
}

/** Whether a shape can be edited on the slide: a text body whose rewritable runs are all of it. */
export function isEditableShape(slide: Slide, shapeIndex: number): boolean {
  const body = slide.shapes[shapeIndex]?.body;
  if (!body) return false;
  const runs = body.paragraphs.flatMap((p) => p.runs.filter((r) => r.run >= 0));
  // A diagram shape is edited whole or not at all: any unpaired text would not reach the file.
  if (slide.shapes[shapeIndex].diagram) return runs.length > 0 && runs.every((r) => isWritableRun(slide, r.run));
  return runs.some((r) => isWritableRun(slide, r.run));
}

export interface FindHit {
  slide: number;
  run: number;
  start: number;
  length: number;
}

/** Every place the query occurs in the slides' texts, slide by slide, ignoring case. */
export function findInSlides(slides: readonly Slide[], query: string): FindHit[] {
  const needle = query.toLocaleLowerCase();
  const hits: FindHit[] = [];
  if (!needle) return hits;
  slides.forEach((slide, s) =>
    slide.runs.forEach((text, run) => {
      const haystack = text.toLocaleLowerCase();
      for (let at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.length)) {
        hits.push({ slide: s, run, start: at, length: needle.length });
      }
    }),
  );
  return hits;
}
