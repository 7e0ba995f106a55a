// Outlines of the preset shapes as SVG path data in a box (points), with DrawingML's adjustment
// values (fractions of 100000 of the shorter side unless noted). Unknown presets are rectangles.
import type { CustomPath, ShapeGeometry } from '../model';

export interface Outline {
  d: string;
  /** Open outlines (lines, arcs) are stroked only. */
  open: boolean;
}

const f = (n: number) => Number(n.toFixed(2));

function poly(points: Array<[number, number]>, x: number, y: number): string {
  return points.map(([px, py], i) => `${i === 0 ? 'M' : 'L'}${f(x + px)} ${f(y + py)}`).join(' ') + ' Z';
}

function roundRect(x: number, y: number, w: number, h: number, r: number): string {
  const rr = Math.max(0, Math.min(r, w / 2, h / 2));
  return (
    `M${f(x + rr)} ${f(y)} H${f(x + w - rr)} A${f(rr)} ${f(rr)} 0 0 1 ${f(x + w)} ${f(y + rr)} V${f(y + h - rr)} ` +
    `A${f(rr)} ${f(rr)} 0 0 1 ${f(x + w - rr)} ${f(y + h)} H${f(x + rr)} A${f(rr)} ${f(rr)} 0 0 1 ${f(x)} ${f(y + h - rr)} ` +
    `V${f(y + rr)} A${f(rr)} ${f(rr)} 0 0 1 ${f(x + rr)} ${f(y)} Z`
  );
}

function ellipse(x: number, y: number, w: number, h: number): string {
  const rx = w / 2;
  const ry = h / 2;
  return `M${f(x)} ${f(y + ry)} A${f(rx)} ${f(ry)} 0 1 1 ${f(x + w)} ${f(y + ry)} A${f(rx)} ${f(ry)} 0 1 1 ${f(x)} ${f(y + ry)} Z`;
}

function star(x: number, y: number, w: number, h: number, points: number, inner: number): string {
  const pts: Array<[number, number]> = [];
  for (let i = 0; i < points * 2; i++) {
    const angle = -Math.PI / 2 + (i * Math.PI) / points;
    const r = i % 2 === 0 ? 1 : inner;
    pts.push([w / 2 + (w / 2) * r * Math.cos(angle), h / 2 + (h / 2) * r * Math.sin(angle)]);
  }
  return poly(pts, x, y);
}

function regular(x: number, y: number, w: number, h: number, sides: number, start: number): string {
  const pts: Array<[number, number]> = [];
  for (let i = 0; i < sides; i++) {
    const angle = start + (i * 2 * Math.PI) / sides;
    pts.push([w / 2 + (w / 2) * Math.cos(angle), h / 2 + (h / 2) * Math.sin(angle)]);
  }
  return poly(pts, x, y);
}

/** The outline of a preset geometry in the box. */
export function presetOutline(geometry: ShapeGeometry | undefined, x: number, y: number, w: number, h: number, rounded = false): Outline {
  const preset = geometry?.preset ?? (rounded ? 'roundRect' : 'rect');
  const adj = geometry?.adjust ?? {};
  const ss = Math.min(w, h);
  const a = (name: string, fallback: number) => (adj[name] ?? fallback) / 100000;
  switch (preset) {
    case 'line':
    case 'straightConnector1':
      return { d: `M${f(x)} ${f(y)} L${f(x + w)} ${f(y + h)}`, open: true };
    case 'bentConnector2':
      return { d: `M${f(x)} ${f(y)} H${f(x + w)} V${f(y + h)}`, open: true };
    case 'bentConnector3': {
      const mx = x + w * a('adj1', 50000);
      return { d: `M${f(x)} ${f(y)} H${f(mx)} V${f(y + h)} H${f(x + w)}`, open: true };
    }
    case 'curvedConnector3':
      return { d: `M${f(x)} ${f(y)} C${f(x + w / 2)} ${f(y)} ${f(x + w / 2)} ${f(y + h)} ${f(x + w)} ${f(y + h)}`, open: true };
    case 'roundRect':
      return { d: roundRect(x, y, w, h, ss * a('adj', 16667)), open: false };
    case 'flowChartAlternateProcess':
      return { d: roundRect(x, y, w, h, ss / 6), open: false };
    case 'flowChartTerminator':
      return { d: roundRect(x, y, w, h, Math.min(w, h) / 2), open: false };
    case 'ellipse':
    case 'flowChartConnector':
    case 'cloud':
      return { d: ellipse(x, y, w, h), open: false };
    case 'triangle': {
      const apex = w * a('adj', 50000);
      return { d: poly([[apex, 0], [w, h], [0, h]], x, y), open: false };
    }
    case 'flowChartExtract':
      return { d: poly([[w / 2, 0], [w, h], [0, h]], x, y), open: false };
    case 'flowChartMerge':
      return { d: poly([[0, 0], [w, 0], [w / 2, h]], x, y), open: false };
    case 'rtTriangle':
      return { d: poly([[0, 0], [w, h], [0, h]], x, y), open: false };
    case 'diamond':
    case 'flowChartDecision':
      return { d: poly([[w / 2, 0], [w, h / 2], [w / 2, h], [0, h / 2]], x, y), open: false };
    case 'parallelogram':
    case 'flowChartInputOutput': {
      const o = preset === 'parallelogram' ? ss * a('adj', 25000) : w / 5;
      return { d: poly([[o, 0], [w, 0], [w - o, h], [0, h]], x, y), open: false };
    }
    case 'trapezoid': {
      const o = ss * a('adj', 25000);
      return { d: poly([[o, 0], [w - o, 0], [w, h], [0, h]], x, y), open: false };
    }
    case 'flowChartManualOperation':
      return { d: poly([[0, 0], [w, 0], [w * 0.8, h], [w * 0.2, h]], x, y), open: false };
    case 'flowChartManualInput':
      return { d: poly([[0, h * 0.2], [w, 0], [w, h], [0, h]], x, y), open: false };
    case 'pentagon':
    case 'homePlate': {
      const o = ss * a('adj', 50000);
      return { d: poly([[0, 0], [w - o, 0], [w, h / 2], [w - o, h], [0, h]], x, y), open: false };
    }
    case 'chevron': {
      const o = ss * a('adj', 50000);
      return { d: poly([[0, 0], [w - o, 0], [w, h / 2], [w - o, h], [0, h], [o, h / 2]], x, y), open: false };
    }
    case 'hexagon': {
      const o = ss * a('adj', 25000);
      return { d: poly([[o, 0], [w - o, 0], [w, h / 2], [w - o, h], [o, h], [0, h / 2]], x, y), open: false };
    }
    case 'flowChartPreparation':
      return { d: poly([[w / 5, 0], [(w * 4) / 5, 0], [w, h / 2], [(w * 4) / 5, h], [w / 5, h], [0, h / 2]], x, y), open: false };
    case 'octagon': {
      const o = ss * a('adj', 29289);
      return { d: poly([[o, 0], [w - o, 0], [w, o], [w, h - o], [w - o, h], [o, h], [0, h - o], [0, o]], x, y), open: false };
    }
    case 'regularPentagon':
      return { d: regular(x, y, w, h, 5, -Math.PI / 2), open: false };
    case 'heptagon':
      return { d: regular(x, y, w, h, 7, -Math.PI / 2), open: false };
    case 'decagon':
      return { d: regular(x, y, w, h, 10, 0), open: false };
    case 'star4':
      return { d: star(x, y, w, h, 4, a('adj', 12500) * 2), open: false };
    case 'star5':
      return { d: star(x, y, w, h, 5, 0.382), open: false };
    case 'star6':
      return { d: star(x, y, w, h, 6, 0.577), open: false };
    case 'star8':
      return { d: star(x, y, w, h, 8, 0.75), open: false };
    case 'plus':
    case 'flowChartOr': {
      const o = ss * a('adj', 25000);
      return {
        d: poly([[o, 0], [w - o, 0], [w - o, o], [w, o], [w, h - o], [w - o, h - o], [w - o, h], [o, h], [o, h - o], [0, h - o], [0, o], [o, o]], x, y),
        open: false,
      };
    }
    case 'rightArrow':
    case 'leftArrow': {
      const shaft = h * a('adj1', 50000);
      const head = ss * a('adj2', 50000);
      const t = (h - shaft) / 2;
      const pts: Array<[number, number]> = [[0, t], [w - head, t], [w - head, 0], [w, h / 2], [w - head, h], [w - head, h - t], [0, h - t]];
      return { d: poly(preset === 'leftArrow' ? pts.map(([px, py]) => [w - px, py]) : pts, x, y), open: false };
    }
    case 'upArrow':
    case 'downArrow': {
      const shaft = w * a('adj1', 50000);
      const head = ss * a('adj2', 50000);
      const t = (w - shaft) / 2;
      const pts: Array<[number, number]> = [[t, h], [t, head], [0, head], [w / 2, 0], [w, head], [w - t, head], [w - t, h]];
      return { d: poly(preset === 'downArrow' ? pts.map(([px, py]) => [px, h - py]) : pts, x, y), open: false };
    }
    case 'leftRightArrow': {
      const shaft = h * a('adj1', 50000);
      const head = ss * a('adj2', 50000);
      const t = (h - shaft) / 2;
      return {
        d: poly([[0, h / 2], [head, 0], [head, t], [w - head, t], [w - head, 0], [w, h / 2], [w - head, h], [w - head, h - t], [head, h - t], [head, h]], x, y),
        open: false,
      };
    }
    case 'notchedRightArrow': {
      const shaft = h * a('adj1', 50000);
      const head = ss * a('adj2', 50000);
      const t = (h - shaft) / 2;
      const notch = (t * head) / (h / 2);
      return { d: poly([[0, t], [w - head, t], [w - head, 0], [w, h / 2], [w - head, h], [w - head, h - t], [0, h - t], [notch, h / 2]], x, y), open: false };
    }
    case 'wedgeRectCallout':
    case 'wedgeRoundRectCallout':
    case 'wedgeEllipseCallout':
    case 'cloudCallout': {
      const tipX = w / 2 + w * a('adj1', -20833);
      const tipY = h / 2 + h * a('adj2', 62500);
      const body =
        preset === 'wedgeRectCallout' ? roundRect(x, y, w, h, 0) : preset === 'wedgeRoundRectCallout' ? roundRect(x, y, w, h, ss / 6) : ellipse(x, y, w, h);
      const baseHalf = Math.min(w, h) / 8;
      const cx = w / 2;
      const cy = h / 2;
      const tail = poly([[cx - baseHalf, cy], [tipX, tipY], [cx + baseHalf, cy]], x, y);
      return { d: `${body} ${tail}`, open: false };
    }
    case 'flowChartDocument': {
      const b = h * 0.83;
      return {
        d: `M${f(x)} ${f(y)} H${f(x + w)} V${f(y + b)} C${f(x + w * 0.7)} ${f(y + h * 0.7)} ${f(x + w * 0.3)} ${f(y + h * 1.05)} ${f(x)} ${f(y + h * 0.9)} Z`,
        open: false,
      };
    }
    case 'flowChartPredefinedProcess':
      return { d: `${roundRect(x, y, w, h, 0)} M${f(x + w / 8)} ${f(y)} V${f(y + h)} M${f(x + (7 * w) / 8)} ${f(y)} V${f(y + h)}`, open: false };
    case 'snip1Rect': {
      const o = ss * a('adj', 16667);
      return { d: poly([[0, 0], [w - o, 0], [w, o], [w, h], [0, h]], x, y), open: false };
    }
    case 'round1Rect':
    case 'round2SameRect': {
      const r = Math.min(ss * a('adj1', 16667), w / 2, h / 2);
      const left = preset === 'round2SameRect' ? r : 0;
      return {
        d: `M${f(x + left)} ${f(y)} H${f(x + w - r)} A${f(r)} ${f(r)} 0 0 1 ${f(x + w)} ${f(y + r)} V${f(y + h)} H${f(x)} V${f(y + left)} ${left ? `A${f(r)} ${f(r)} 0 0 1 ${f(x + r)} ${f(y)}` : ''} Z`,
        open: false,
      };
    }
    case 'donut': {
      const t = ss * a('adj', 25000);
      return { d: `${ellipse(x, y, w, h)} ${ellipse(x + t, y + t, w - 2 * t, h - 2 * t)}`, open: false };
    }
    case 'can':
    case 'flowChartMagneticDisk': {
      const e = h * 0.1;
      return {
        d: `M${f(x)} ${f(y + e)} A${f(w / 2)} ${f(e)} 0 0 1 ${f(x + w)} ${f(y + e)} V${f(y + h - e)} A${f(w / 2)} ${f(e)} 0 0 1 ${f(x)} ${f(y + h - e)} Z M${f(x)} ${f(y + e)} A${f(w / 2)} ${f(e)} 0 0 0 ${f(x + w)} ${f(y + e)}`,
        open: false,
      };
    }
    case 'arc': {
      return { d: `M${f(x + w / 2)} ${f(y)} A${f(w / 2)} ${f(h / 2)} 0 0 1 ${f(x + w)} ${f(y + h / 2)}`, open: true };
    }
    case 'custom':
      return { d: customOutline(geometry?.paths ?? [], x, y, w, h), open: (geometry?.paths ?? []).every((p) => !p.fill) };
    default:
      return { d: roundRect(x, y, w, h, 0), open: false };
  }
}

/** Custom geometry paths scaled from their own units into the box. */
export function customOutline(paths: readonly CustomPath[], x: number, y: number, w: number, h: number): string {
  const parts: string[] = [];
  for (const path of paths) {
    const sx = path.w > 0 ? w / path.w : 1;
    const sy = path.h > 0 ? h / path.h : 1;
    let cx = 0;
    let cy = 0;
    for (const c of path.commands) {
      const p = c.pts;
      switch (c.op) {
        case 'M':
        case 'L':
          parts.push(`${c.op}${f(x + p[0] * sx)} ${f(y + p[1] * sy)}`);
          [cx, cy] = [p[0], p[1]];
          break;
        case 'C':
        case 'Q': {
          const coords: string[] = [];
          for (let i = 0; i + 1 < p.length; i += 2) coords.push(`${f(x + p[i] * sx)} ${f(y + p[i + 1] * sy)}`);
          parts.push(`${c.op}${coords.join(' ')}`);
          [cx, cy] = [p[p.length - 2] ?? cx, p[p.length - 1] ?? cy];
          break;
        }
        case 'A': {
          // arcTo: radii, start angle and sweep in 60000ths of a degree, from the current point.
          const [wR, hR, stAng, swAng] = p;
          const st = (stAng / 60000) * (Math.PI / 180);
          const sw = (swAng / 60000) * (Math.PI / 180);
          const ox = cx - wR * Math.cos(st);
          const oy = cy - hR * Math.sin(st);
          const ex = ox + wR * Math.cos(st + sw);
          const ey = oy + hR * Math.sin(st + sw);
          parts.push(`A${f(wR * sx)} ${f(hR * sy)} 0 ${Math.abs(sw) > Math.PI ? 1 : 0} ${sw > 0 ? 1 : 0} ${f(x + ex * sx)} ${f(y + ey * sy)}`);
          [cx, cy] = [ex, ey];
          break;
        }
        case 'Z':
          parts.push('Z');
          break;
      }
    }
  }
  return parts.join(' ') || roundRect(x, y, w, h, 0);
}
