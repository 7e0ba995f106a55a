// OfficeArt shape type numbers of a legacy drawing, named as the preset outlines the slide scene
// draws. Types not listed (rectangles, text boxes, picture frames, freeforms) draw as a box.
import type { LineEnd, PathCommand, ShapeGeometry } from '../model';

const PRESETS: Record<number, string> = {
  2: 'roundRect',
  3: 'ellipse',
  4: 'diamond',
  5: 'triangle',
  6: 'rtTriangle',
  7: 'parallelogram',
  8: 'trapezoid',
  9: 'hexagon',
  10: 'octagon',
  11: 'plus',
  12: 'star5',
  13: 'rightArrow',
  15: 'homePlate',
  19: 'arc',
  20: 'line',
  22: 'can',
  23: 'donut',
  32: 'straightConnector1',
  33: 'bentConnector2',
  34: 'bentConnector3',
  38: 'curvedConnector3',
  55: 'chevron',
  56: 'regularPentagon',
  58: 'star8',
  61: 'wedgeRectCallout',
  62: 'wedgeRoundRectCallout',
  63: 'wedgeEllipseCallout',
  66: 'leftArrow',
  67: 'downArrow',
  68: 'upArrow',
  69: 'leftRightArrow',
  94: 'notchedRightArrow',
  106: 'cloudCallout',
  110: 'flowChartDecision',
  111: 'flowChartInputOutput',
  112: 'flowChartPredefinedProcess',
  114: 'flowChartDocument',
  116: 'flowChartTerminator',
  117: 'flowChartPreparation',
  118: 'flowChartManualInput',
  119: 'flowChartManualOperation',
  120: 'flowChartConnector',
  124: 'flowChartOr',
  127: 'flowChartExtract',
  128: 'flowChartMerge',
  132: 'flowChartMagneticDisk',
  176: 'flowChartAlternateProcess',
  187: 'star4',
};

/** Presets drawn as an open path: a stroke without a fill. */
const LINE_PRESETS = new Set(['line', 'straightConnector1', 'bentConnector2', 'bentConnector3', 'curvedConnector3', 'arc']);

export function geometryOfShapeType(type: number): ShapeGeometry | undefined {
  const preset = PRESETS[type];
  return preset ? { preset, adjust: {} } : undefined;
}

export function isLineGeometry(geometry: ShapeGeometry | undefined): boolean {
  return geometry !== undefined && LINE_PRESETS.has(geometry.preset);
}

/** Arrowheads as the file numbers them: 1 triangle, 2 stealth, 3 diamond, 4 oval, 5 open arrow. */
const LINE_ENDS: LineEnd[] = ['none', 'triangle', 'stealth', 'diamond', 'oval', 'arrow'];

export function lineEndOf(kind: number | undefined): LineEnd {
  return LINE_ENDS[kind ?? 0] ?? 'none';
}

/** An outline stored as points: the engine's command text (M, L, C, Q, Z and their numbers) as one path. */
export function pathGeometry(path: { w: number; h: number; d: string }): ShapeGeometry | undefined {
  const commands: PathCommand[] = [];
  let current: PathCommand | undefined;
  for (const token of path.d.split(' ')) {
    if (token === 'M' || token === 'L' || token === 'C' || token === 'Q' || token === 'Z') {
      current = { op: token, pts: [] };
      commands.push(current);
    } else if (current && token !== '') {
      const v = Number(token);
      if (Number.isFinite(v)) current.pts.push(v);
    }
  }
  if (commands.length === 0) return undefined;
  return { preset: 'custom', adjust: {}, paths: [{ w: path.w, h: path.h, commands, fill: true, stroke: true }] };
}

/** A rounded rectangle's corner as the file gives it (21600ths of the shorter side; 3600 when unset). */
export function roundRectGeometry(adjust: number | undefined): ShapeGeometry {
  const corner = Math.max(0, Math.min(10800, adjust ?? 3600));
  return corner === 0 ? { preset: 'rect', adjust: {} } : { preset: 'roundRect', adjust: { adj: Math.round((corner * 100000) / 21600) } };
}

/** Line dashing as the file numbers it, named as the scene's dash patterns. */
const DASHES = ['solid', 'sysDash', 'sysDot', 'dashDot', 'dashDot', 'dot', 'dash', 'lgDash', 'dashDot', 'lgDash', 'lgDash'];

export function dashOf(kind: number | undefined): string {
  return DASHES[kind ?? 0] ?? 'solid';
}
