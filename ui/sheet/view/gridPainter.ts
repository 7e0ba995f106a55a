import { drawGrid, type Drawn, type GridColours, type GridScene } from './gridCanvas';

/** What was last drawn into the canvas: nothing is drawn again while it holds. */
interface Painted {
  scene: object;
  colours: string;
  left: number;
  top: number;
  width: number;
  height: number;
  ratio: number;
}

/**
 * Keeps the grid's canvas showing the view of a scroll area, drawn whole on each change. (Moving
 * the drawn pixels on a scroll and drawing only the uncovered strip measured dearer: the canvas
 * copies itself before it can draw onto itself.)
 */
export class GridPainter {
  private last: Painted | null = null;

  constructor(private readonly canvas: HTMLCanvasElement) {}

  /** Draws the view of `area`; undefined where there is nothing to draw or nothing changed. */
  paint(area: HTMLElement, scene: Omit<GridScene, 'colours'>, whole = false): Drawn | undefined {
    const { canvas } = this;
    const ctx = canvas.getContext('2d', { alpha: false });
    if (!ctx) return undefined;
    const width = area.clientWidth;
    const height = area.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    const pixelsWide = Math.round(width * ratio);
    const pixelsHigh = Math.round(height * ratio);
    if (canvas.width !== pixelsWide || canvas.height !== pixelsHigh) {
      canvas.width = pixelsWide;
      canvas.height = pixelsHigh;
      const holder = canvas.parentElement;
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
      if (holder) {
        holder.style.width = canvas.style.width;
        holder.style.height = canvas.style.height;
      }
      this.last = null;
    }
    const colours = coloursOf(area);
    const colourKey = Object.values(colours).join();
    const left = Math.round(Math.max(0, area.scrollLeft));
    const top = Math.round(Math.max(0, area.scrollTop));
    const view = { left, top, width, height };
    const last = this.last;
    if (!whole && last && last.scene === scene && last.colours === colourKey && last.left === left && last.top === top && last.width === width && last.height === height && last.ratio === ratio) return undefined;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    const drawn = drawGrid(ctx, { ...scene, colours }, view);
    this.last = { scene, colours: colourKey, left, top, width, height, ratio };
    return drawn;
  }
}

/** The page's colours, read where the grid stands (a theme may change them). */
function coloursOf(area: HTMLElement): GridColours {
  const style = getComputedStyle(area);
  const read = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  return {
    card: read('--card', '#fff'),
    fg: read('--fg', '#1a2233'),
    border: read('--border', '#e2e8f1'),
    muted: read('--muted', '#eef2f8'),
    mutedFg: read('--muted-fg', '#5b6678'),
    primary: read('--primary', '#2563eb'),
  };
}
