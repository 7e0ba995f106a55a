import type JSZip from 'jszip';
import type { CellStyle, ShapeBox, SlideShape, SlideTable } from '../model';
import { readColor } from './colors';
import { readChart, chartToTable } from './chart';
import { readChartModel } from './chartModel';
import { partRelationships, sharedPart } from './pptxContext';
import { walkShapeTree } from './shapeTree';
import { discardedTexts, type SlideTexts } from './slideTexts';
import { pairDiagramTexts } from './diagramTexts';
import { readDiagramText } from './diagram';
import { readFill } from './fills';
import type { GroupTransform } from './geometry';
import { readEntryText } from './packageParts';
import { shapeBox, type ShapeTreeScope } from './shapeScope';
import { collectTexts } from './slideTexts';
import { alignOf, DEFAULT_TEXT_COLOR } from './textShape';
import { firstElement, localElements, numberAttr, optionalNumber, parseXmlOrNull } from './xml';

export const UNSUPPORTED_LABEL = '图表 / SmartArt 等复杂对象暂不支持预览';

/** A graphic frame's record: no picture, fill, bold, rounding or anchor of its own. */
function frameShape(box: ShapeBox, fields: Pick<SlideShape, 'lines' | 'color' | 'fontSize' | 'align'> & Partial<SlideShape>): SlideShape {
  return { ...box, isPic: false, bold: false, img: '', fill: null, rounded: false, ...fields };
}

async function readCell(scope: ShapeTreeScope, tc: Element): Promise<[string, CellStyle]> {
  const txBody = firstElement(tc, 'txBody');
  const paragraphs: string[] = [];
  for (const p of txBody ? localElements(txBody, 'p') : []) {
    let text = '';
    for (const t of localElements(p, 't')) text += t.textContent ?? '';
    paragraphs.push(text);
  }
  const firstParagraph = txBody ? firstElement(txBody, 'p') : null;
  const rPr = firstElement(firstParagraph, 'rPr');
  collectTexts(scope.texts, tc);
  const tcPr = firstElement(tc, 'tcPr');
  const { fill, img } = tcPr ? await readFill(scope.ctx, tcPr, scope.byId) : { fill: null, img: null };
  return [
    paragraphs.join('\n'),
    {
      fill,
      img,
      sz: optionalNumber(rPr?.getAttribute('sz')),
      align: alignOf(firstElement(firstParagraph, 'pPr')?.getAttribute('algn')),
      color: rPr ? readColor(scope.ctx, firstElement(rPr, 'solidFill')) : null,
    },
  ];
}

/** Cell by cell; merged cells are not told apart, each `tc` fills its own slot. */
async function readTable(scope: ShapeTreeScope, tbl: Element): Promise<SlideTable> {
  const table: SlideTable = { colW: [], rows: [], cells: [], rowHs: [] };
  for (const gridCol of localElements(tbl, 'gridCol')) table.colW.push(numberAttr(gridCol, 'w'));
  for (const tr of localElements(tbl, 'tr')) {
    table.rowHs.push(numberAttr(tr, 'h'));
    const row: string[] = [];
    const cells: CellStyle[] = [];
    for (const tc of localElements(tr, 'tc')) {
      const [text, style] = await readCell(scope, tc);
      row.push(text);
      cells.push(style);
    }
    table.rows.push(row);
    table.cells.push(cells);
  }
  return table;
}

/** The part a relationship attribute of the element names, or undefined. */
function linkedPath(element: Element | null, attribute: string, byId: ReadonlyMap<string, string>): string | undefined {
  return byId.get(element?.getAttribute(attribute) ?? '');
}

/** The text of the part a relationship attribute of the element names, or null. */
async function linkedPartText(zip: JSZip, element: Element | null, attribute: string, byId: ReadonlyMap<string, string>): Promise<string | null> {
  const target = linkedPath(element, attribute, byId);
  return target === undefined ? null : readEntryText(zip, target);
}

/**
 * The slide's text list, extended with the drawing's texts: those whose copy in the data part is
 * found can be edited; texts of layouts and masters stay thrown away.
 */
function diagramTexts(scope: ShapeTreeScope, dataPath: string, dataText: string, drawingPath: string, drawing: Document): SlideTexts {
  if (scope.texts.sourceIndex === null) return discardedTexts();
  const data = parseXmlOrNull(dataText);
  const diagramOf = data ? pairDiagramTexts(data, drawing, dataPath, drawingPath) : new Map();
  return { ...scope.texts, sourceIndex: new Map(), diagramOf };
}

/**
 * A diagram drawn from the shapes its drawing part holds (the data part names that part through
 * the slide's relationships); false when it has none.
 */
async function readDiagramDrawing(scope: ShapeTreeScope, dataPath: string, dataText: string, box: ShapeBox, t: GroupTransform): Promise<boolean> {
  const relId = /<[\w:]*dataModelExt\b[^>]*\brelId="([^"]+)"/.exec(dataText)?.[1];
  const drawingPath = relId ? scope.byId.get(relId) : undefined;
  if (!drawingPath) return false;
  const drawing = await sharedPart(scope.ctx, drawingPath);
  const tree = firstElement(drawing, 'spTree');
  if (!drawing || !tree) return false;
  const { byId } = await partRelationships(scope.ctx, drawingPath);
  const inner = { ...scope, byId, texts: diagramTexts(scope, dataPath, dataText, drawingPath, drawing), skipPlaceholders: false };
  // The drawing's shapes are placed relative to the frame.
  const frameTransform = { dx: box.x, dy: box.y, sx: t.sx, sy: t.sy };
  const before = scope.shapes.length;
  await walkShapeTree(inner, tree, frameTransform);
  for (const shape of scope.shapes.slice(before)) shape.diagram = true;
  return scope.shapes.length > before;
}

/** A table, a chart as a table of its cached values, diagram text as a list, or a labelled box. */
export async function readGraphicFrame(scope: ShapeTreeScope, frame: Element, t: GroupTransform): Promise<void> {
  const ph = firstElement(frame, 'ph');
  if (scope.skipPlaceholders && ph) return;
  const box = shapeBox(scope, firstElement(frame, 'xfrm'), ph, t);
  if (!box) return;

  const tbl = firstElement(frame, 'tbl');
  if (tbl) {
    const table = await readTable(scope, tbl);
    scope.shapes.push(frameShape(box, { lines: [], color: DEFAULT_TEXT_COLOR, fontSize: 1400, align: 'left', table }));
    return;
  }

  const chartText = await linkedPartText(scope.ctx.zip, firstElement(frame, 'chart'), 'r:id', scope.byId);
  const chartModel = chartText === null ? null : readChartModel(scope.ctx, chartText);
  if (chartModel) {
    scope.shapes.push(frameShape(box, { lines: [], color: DEFAULT_TEXT_COLOR, fontSize: 1200, align: 'left', chart: chartModel }));
    return;
  }
  const chart = chartText === null ? null : readChart(chartText);
  if (chart) {
    const table = chartToTable(chart);
    scope.shapes.push(frameShape(box, { lines: [], color: DEFAULT_TEXT_COLOR, fontSize: 1200, align: 'left', table }));
    return;
  }

  const dataPath = linkedPath(firstElement(frame, 'relIds'), 'r:dm', scope.byId);
  const diagramText = dataPath === undefined ? null : await readEntryText(scope.ctx.zip, dataPath);
  if (dataPath !== undefined && diagramText !== null && (await readDiagramDrawing(scope, dataPath, diagramText, box, t))) return;
  const lines = diagramText === null ? [] : readDiagramText(diagramText);
  if (lines.length > 0) {
    scope.shapes.push(frameShape(box, { lines, color: DEFAULT_TEXT_COLOR, fontSize: 1200, align: 'left' }));
    return;
  }

  scope.shapes.push(frameShape(box, { lines: [], color: '#8a6d1a', fontSize: 1400, align: 'center', placeholder: UNSUPPORTED_LABEL }));
}
