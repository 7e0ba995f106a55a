// The rectangle a preset shape lays its text in (the preset's own text rectangle, before the body's
// insets): an ellipse's text keeps inside the curve, a triangle's sits in its lower middle, an
// arrow's in its shaft. Formulas follow the DrawingML preset definitions; shapes whose definitions
// are involved (hexagon, parallelogram, stars) use a close rectangle. Unknown presets use the box.
import type { ShapeGeometry } from '../model';
import type { Rect } from './sceneGeometry';

/** Fractions of the box: left, top, right, bottom edges. */
type Edges = [number, number, number, number];

const COS45 = Math.SQRT1_2;
const ELLIPSE: Edges = [0.5 - COS45 / 2, 0.5 - COS45 / 2, 0.5 + COS45 / 2, 0.5 + COS45 / 2];

function edges(preset: string, w: number, h: number, adj: (name: string, fallback: number) => number): Edges {
  const ss = Math.min(w, h);
  // A length along the shorter side, as a fraction of the width or the height.
  const ofW = (len: number) => (w > 0 ? len / w : 0);
  const ofH = (len: number) => (h > 0 ? len / h : 0);
  switch (preset) {
    case 'roundRect':
    case 'wedgeRoundRectCallout': {
      const inset = ss * adj('adj', 16667) * 0.29289;
      return [ofW(inset), ofH(inset), 1 - ofW(inset), 1 - ofH(inset)];
    }
    case 'ellipse':
    case 'flowChartConnector':
    case 'wedgeEllipseCallout':
    case 'donut':
      return ELLIPSE;
    case 'triangle': {
      const a = adj('adj', 50000);
      return [a / 2, 0.5, a / 2 + 0.5, 1];
    }
    case 'rtTriangle':
      return [0, 7 / 12, 7 / 12, 1];
    case 'diamond':
    case 'flowChartDecision':
      return [0.25, 0.25, 0.75, 0.75];
    case 'octagon': {
      const inset = (ss * adj('adj', 29289)) / 2;
      return [ofW(inset), ofH(inset), 1 - ofW(inset), 1 - ofH(inset)];
    }
    case 'hexagon': {
      const inset = (ss * adj('adj', 25000)) / 2;
      return [ofW(inset), 0.5 - 0.5 * 0.866, 1 - ofW(inset), 0.5 + 0.5 * 0.866];
    }
    case 'trapezoid': {
      const maxAdj = (0.5 * w) / ss;
      const a = Math.min(adj('adj', 25000), maxAdj) / maxAdj;
      return [a / 3, a / 3, 1 - a / 3, 1];
    }
    case 'parallelogram':
    case 'flowChartInputOutput': {
      const slant = preset === 'flowChartInputOutput' ? w / 5 : ss * adj('adj', 25000);
      return [ofW(slant / 2) * 1.2, 0, 1 - ofW(slant / 2) * 1.2, 1];
    }
    case 'chevron': {
      const x1 = Math.min(ss * adj('adj', 50000), w);
      return x1 * 2 < w ? [ofW(x1), 0, 1 - ofW(x1), 1] : [0, 0, 1, 1];
    }
    case 'homePlate':
    case 'pentagon': {
      const tip = Math.min(ss * adj('adj', 50000), w);
      return [0, 0, 1 - ofW(tip) / 2, 1];
    }
    case 'rightArrow':
    case 'leftArrow': {
      const shaft = adj('adj1', 50000);
      const head = Math.min(ss * adj('adj2', 50000), w);
      // The shaft, and the part of the head as wide as the shaft.
      const inner = ofW(head) * (1 - shaft);
      const [l, r] = preset === 'rightArrow' ? [0, 1 - ofW(head) + inner] : [ofW(head) - inner, 1];
      return [l, 0.5 - shaft / 2, r, 0.5 + shaft / 2];
    }
    case 'upArrow':
    case 'downArrow': {
      const shaft = adj('adj1', 50000);
      const head = Math.min(ss * adj('adj2', 50000), h);
      const inner = ofH(head) * (1 - shaft);
      const [t, b] = preset === 'downArrow' ? [0, 1 - ofH(head) + inner] : [ofH(head) - inner, 1];
      return [0.5 - shaft / 2, t, 0.5 + shaft / 2, b];
    }
    case 'cloud':
    case 'cloudCallout':
      return [2977 / 21600, 3262 / 21600, 17087 / 21600, 17337 / 21600];
    case 'flowChartTerminator':
      return [1018 / 21600, 3163 / 21600, 20582 / 21600, 18437 / 21600];
    case 'flowChartDocument':
      return [0, 0, 1, 17322 / 21600];
    case 'flowChartPreparation':
    case 'flowChartManualOperation':
      return [0.2, 0, 0.8, 1];
    case 'flowChartPredefinedProcess':
      return [1 / 8, 0, 7 / 8, 1];
    case 'can':
    case 'flowChartMagneticDisk': {
      const lid = preset === 'can' ? ss * adj('adj', 25000) : h / 3;
      return [0, ofH(lid), 1, 1 - ofH(lid) / 2];
    }
    case 'plus': {
      const arm = ofH(ss * adj('adj', 25000));
      return [0, arm, 1, 1 - arm];
    }
    case 'flowChartOr':
      return ELLIPSE;
    case 'star4':
      return [0.3125, 0.3125, 0.6875, 0.6875];
    case 'star5':
      return [0.3, 0.38, 0.7, 0.73];
    case 'star6':
      return [0.25, 0.25, 0.75, 0.75];
    case 'star8':
      return [0.2, 0.2, 0.8, 0.8];
    default:
      return [0, 0, 1, 1];
  }
}

/** The text rectangle of a shape drawn with `geometry` in `box`. */
export function presetTextRect(geometry: ShapeGeometry | undefined, box: Rect, rounded = false): Rect {
  const preset = geometry?.preset ?? (rounded ? 'roundRect' : 'rect');
  if (preset === 'rect' || preset === 'custom') return box;
  const stored = geometry?.adjust ?? {};
  const adj = (name: string, fallback: number) => (stored[name] ?? fallback) / 100000;
  const [l, t, r, b] = edges(preset, box.w, box.h, adj).map((e) => Math.max(0, Math.min(1, e)));
  if (r <= l || b <= t) return box;
  return { x: box.x + l * box.w, y: box.y + t * box.h, w: (r - l) * box.w, h: (b - t) * box.h };
}
