import type { ReactElement } from 'react';
import type { Gradient, LineEnd, SlideShape, Stroke } from '../model';
import { laidTextOf, textRectOf } from '../layout/laidText';
import { presetOutline } from '../layout/presetGeometry';
import { EMU_PER_POINT, rectOf, type Rect } from '../layout/sceneGeometry';
import { familyOf, type LaidText } from '../layout/textBlock';
import { usePictureUrl } from './pictureUrls';

function gradientDef(id: string, gradient: Gradient): ReactElement {
  const stops = gradient.stops.map((s, i) => <stop key={i} offset={s.pos} stopColor={s.color} stopOpacity={s.alpha} />);
  if (gradient.kind === 'radial') {
    return (
      <radialGradient id={id} cx="50%" cy="50%" r="70%">
        {stops}
      </radialGradient>
    );
  }
  const rad = (gradient.angle * Math.PI) / 180;
  const dx = Math.cos(rad) / 2;
  const dy = Math.sin(rad) / 2;
  return (
    <linearGradient id={id} x1={0.5 - dx} y1={0.5 - dy} x2={0.5 + dx} y2={0.5 + dy}>
      {stops}
    </linearGradient>
  );
}

const DASHES: Record<string, (w: number) => string | undefined> = {
  solid: () => undefined,
  dash: (w) => `${4 * w} ${3 * w}`,
  sysDash: (w) => `${3 * w} ${w}`,
  dot: (w) => `${w} ${w}`,
  sysDot: (w) => `${w} ${w}`,
  lgDash: (w) => `${8 * w} ${3 * w}`,
  dashDot: (w) => `${4 * w} ${3 * w} ${w} ${3 * w}`,
};

function markerDef(id: string, end: LineEnd, color: string): ReactElement | null {
  if (end === 'none') return null;
  const shape =
    end === 'oval' ? <circle cx={5} cy={5} r={4} fill={color} /> : end === 'diamond' ? <path d="M0 5 L5 0 L10 5 L5 10 Z" fill={color} /> : <path d={end === 'arrow' ? 'M0 0 L10 5 L0 10' : end === 'stealth' ? 'M0 0 L10 5 L0 10 L3 5 Z' : 'M0 0 L10 5 L0 10 Z'} fill={end === 'arrow' ? 'none' : color} stroke={end === 'arrow' ? color : 'none'} strokeWidth={end === 'arrow' ? 1.5 : 0} />;
  return (
    <marker id={id} viewBox="0 0 10 10" refX={end === 'oval' || end === 'diamond' ? 5 : 9} refY={5} markerWidth={3} markerHeight={3} orient="auto-start-reverse">
      {shape}
    </marker>
  );
}

function strokeProps(stroke: Stroke | undefined, id: string) {
  if (!stroke) return { stroke: 'none' };
  const width = Math.max(0.25, stroke.width / EMU_PER_POINT);
  return {
    stroke: stroke.color,
    strokeOpacity: stroke.alpha < 1 ? stroke.alpha : undefined,
    strokeWidth: width,
    strokeDasharray: (DASHES[stroke.dash] ?? DASHES.dash)(width),
    markerStart: stroke.head !== 'none' ? `url(#${id}h)` : undefined,
    markerEnd: stroke.tail !== 'none' ? `url(#${id}t)` : undefined,
  };
}

/** The shape's rotation and flips about its centre, as an SVG transform. */
export function shapeTransform(shape: SlideShape, r: Rect): string | undefined {
  const parts: string[] = [];
  const cx = r.x + r.w / 2;
  const cy = r.y + r.h / 2;
  if (shape.rotation) parts.push(`rotate(${shape.rotation} ${cx} ${cy})`);
  if (shape.flipH || shape.flipV) parts.push(`translate(${cx} ${cy}) scale(${shape.flipH ? -1 : 1} ${shape.flipV ? -1 : 1}) translate(${-cx} ${-cy})`);
  return parts.length ? parts.join(' ') : undefined;
}

function CroppedImage({ r, shape }: { r: Rect; shape: SlideShape }) {
  const href = usePictureUrl(shape.img);
  const crop = shape.crop ?? { l: 0, t: 0, r: 0, b: 0 };
  const visibleW = 1 - crop.l - crop.r;
  const visibleH = 1 - crop.t - crop.b;
  if (visibleW <= 0 || visibleH <= 0) return null;
  const w = r.w / visibleW;
  const h = r.h / visibleH;
  return (
    <svg x={r.x} y={r.y} width={r.w} height={r.h} overflow="hidden">
      <image x={-crop.l * w} y={-crop.t * h} width={w} height={h} href={href} preserveAspectRatio="none" />
    </svg>
  );
}

/** The laid lines as SVG text, one element per fragment at its measured place. */
export function TextLines({ laid, hidden }: { laid: LaidText; hidden?: boolean }) {
  const out: ReactElement[] = [];
  laid.lines.forEach((line, i) =>
    line.fragments.forEach((f, k) => {
      if (f.text.trim() === '') return;
      const decoration = [f.style.underline ? 'underline' : '', f.style.strike ? 'line-through' : ''].filter(Boolean).join(' ');
      out.push(
        <text
          key={`${i}-${k}`}
          x={f.x}
          y={line.baseline - f.rise}
          fill={f.style.color}
          fontSize={f.size}
          fontFamily={familyOf(f.style)}
          fontWeight={f.style.bold ? 700 : 400}
          fontStyle={f.style.italic ? 'italic' : undefined}
          textDecoration={decoration || undefined}
          xmlSpace="preserve"
        >
          {f.text}
        </text>,
      );
    }),
  );
  return <g visibility={hidden ? 'hidden' : undefined}>{out}</g>;
}

function textTransform(shape: SlideShape, r: Rect): string | undefined {
  const vertical = shape.body?.vertical ?? 'horz';
  if (vertical === 'horz') return undefined;
  return `rotate(${vertical === 'vert270' ? 270 : 90} ${r.x + r.w / 2} ${r.y + r.h / 2})`;
}

/** A shape drawn as authored: outline, fill or gradient, picture, outline stroke and laid-out text. */
export function RichShape({ shape, runs, id, hideText }: { shape: SlideShape; runs: readonly string[]; id: string; hideText?: boolean }) {
  const r = rectOf(shape);
  const outline = presetOutline(shape.geometry, r.x, r.y, r.w, r.h, shape.rounded);
  const defs: ReactElement[] = [];
  let fill = 'none';
  if (!outline.open) {
    if (shape.gradient) {
      defs.push(<g key="g">{gradientDef(`${id}g`, shape.gradient)}</g>);
      fill = `url(#${id}g)`;
    } else if (shape.fill !== null && !shape.isPic) {
      fill = shape.fill;
    }
  }
  const stroke = shape.stroke;
  if (stroke) {
    const head = markerDef(`${id}h`, stroke.head, stroke.color);
    const tail = markerDef(`${id}t`, stroke.tail, stroke.color);
    if (head) defs.push(<g key="h">{head}</g>);
    if (tail) defs.push(<g key="t">{tail}</g>);
  }
  const clipped = shape.img !== '' && shape.geometry && shape.geometry.preset !== 'rect';
  if (clipped) {
    defs.push(
      <clipPath key="c" id={`${id}c`}>
        <path d={presetOutline(shape.geometry, r.x, r.y, r.w, r.h).d} />
      </clipPath>,
    );
  }
  const laid = laidTextOf(shape, runs);
  const transform = shapeTransform(shape, r);
  // Text turns with the shape but is never mirrored.
  const textTransformed = textTransform(shape, textRectOf(shape));
  return (
    <g transform={transform}>
      {defs.length > 0 && <defs>{defs}</defs>}
      {(fill !== 'none' || stroke) && !(shape.isPic && !stroke) && (
        <path d={outline.d} fill={shape.isPic ? 'none' : fill} fillOpacity={shape.fillAlpha} fillRule="evenodd" {...strokeProps(stroke, id)} />
      )}
      {shape.img !== '' && (
        <g clipPath={clipped ? `url(#${id}c)` : undefined}>
          <CroppedImage r={r} shape={shape} />
        </g>
      )}
      {shape.isPic && stroke && <path d={outline.d} fill="none" {...strokeProps(stroke, id)} />}
      {laid && (
        <g transform={textTransformed}>
          <TextLines laid={laid} hidden={hideText} />
        </g>
      )}
    </g>
  );
}
