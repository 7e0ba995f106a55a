/** A rectangle in PDF units, lower-left corner plus size. */
export interface Box {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

/** Where an image of the page as displayed goes in the page's own space, and how it is turned. */
export interface ImagePlacement {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
  /** Counter-clockwise, in degrees, about (x, y). */
  readonly rotate: 0 | 90 | 180 | 270;
}

function normalized(b: Box): Box {
  return {
    x: Math.min(b.x, b.x + b.width),
    y: Math.min(b.y, b.y + b.height),
    width: Math.abs(b.width),
    height: Math.abs(b.height),
  };
}

/** The displayed area: the crop box clipped to the media box, or the media box when they do not meet. */
export function displayedBox(cropBox: Box, mediaBox: Box): Box {
  const c = normalized(cropBox);
  const m = normalized(mediaBox);
  const x1 = Math.max(c.x, m.x);
  const y1 = Math.max(c.y, m.y);
  const x2 = Math.min(c.x + c.width, m.x + m.width);
  const y2 = Math.min(c.y + c.height, m.y + m.height);
  if (x2 <= x1 || y2 <= y1) return m;
  return { x: x1, y: y1, width: x2 - x1, height: y2 - y1 };
}

/** A page's /Rotate as a quarter turn; values that are not multiples of 90 count as none. */
export function quarterTurn(rotate: number): 0 | 90 | 180 | 270 {
  if (!Number.isFinite(rotate) || rotate % 90 !== 0) return 0;
  return (((rotate % 360) + 360) % 360) as 0 | 90 | 180 | 270;
}

/**
 * Placement of an upright image of the displayed page so that it covers the displayed area
 * exactly: the viewer shows the page turned clockwise by /Rotate, so the image is turned back.
 */
export function imagePlacement(area: Box, rotate: number): ImagePlacement {
  const { x, y, width: w, height: h } = area;
  switch (quarterTurn(rotate)) {
    case 0:
      return { x, y, width: w, height: h, rotate: 0 };
    case 90:
      return { x: x + w, y, width: h, height: w, rotate: 90 };
    case 180:
      return { x: x + w, y: y + h, width: w, height: h, rotate: 180 };
    case 270:
      return { x, y: y + h, width: h, height: w, rotate: 270 };
  }
}

/** A part of the displayed page, as fractions of its width and height, origin top-left. */
export interface PagePart {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** Placement of an image of `part` of the displayed page, within the placement of the whole page's image. */
export function partPlacement(whole: ImagePlacement, part: PagePart): ImagePlacement {
  // In the whole image's own frame the part starts at its lower-left corner (y grows upwards there).
  const a = part.x * whole.width;
  const b = (1 - part.y - part.h) * whole.height;
  const r = (whole.rotate * Math.PI) / 180;
  const [cos, sin] = [Math.round(Math.cos(r)), Math.round(Math.sin(r))];
  return {
    x: whole.x + a * cos - b * sin,
    y: whole.y + a * sin + b * cos,
    width: part.w * whole.width,
    height: part.h * whole.height,
    rotate: whole.rotate,
  };
}
