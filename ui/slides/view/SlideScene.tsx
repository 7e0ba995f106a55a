import { memo, useId, type CSSProperties, type ReactElement } from 'react';
import { ChartDrawing } from './ChartDrawing';
import { usePictureUrl } from './pictureUrls';
import { RichShape } from './RichShape';
import { markRects, type TextMark } from '../layout/markRects';
import type { Slide, SlideShape } from '../model';
import {
  alignedX,
  cornerRadius,
  drawnLines,
  layoutTable,
  rectOf,
  shapeBaseline,
  SLIDE_FONT_FAMILY,
  svgAnchorOf,
  viewBoxOf,
  type Rect,
} from '../layout/sceneGeometry';
import { LINE_HEIGHT } from '../layout/textLayout';

const GRID = { stroke: '#808080', strokeOpacity: 0.55, strokeWidth: 1 } as const;
const UNSUPPORTED_BOX = {
  fill: 'rgba(217,163,0,0.05)',
  stroke: '#d9a300',
  strokeOpacity: 0.55,
  strokeWidth: 2,
  strokeDasharray: '8 6',
} as const;

function StretchedImage({ rect, href }: { rect: Rect; href: string }) {
  const url = usePictureUrl(href);
  return <image x={rect.x} y={rect.y} width={rect.w} height={rect.h} href={url} preserveAspectRatio="none" />;
}

function stretchedImage(rect: Rect, href: string, key?: string | number): ReactElement {
  return <StretchedImage key={key} rect={rect} href={href} />;
}

/** One tspan per line at the same x, each after the first one line lower. */
function lineSpans(lines: readonly string[], x: number, lineHeight: number) {
  return drawnLines(lines).map((line, i) => (
    <tspan key={i} x={x} dy={i === 0 ? 0 : lineHeight}>
      {line}
    </tspan>
  ));
}

function TableShape({ shape }: { shape: SlideShape }) {
  const layout = layoutTable(shape);
  const { frame } = layout;
  const top: ReactElement[] = [];
  layout.cells.forEach(({ rect, img, text }, c) => {
    if (img) top.push(stretchedImage(rect, img, `i${c}`));
    if (text) {
      top.push(
        <text
          key={`t${c}`}
          x={text.x}
          y={text.baseline}
          fill={text.color}
          fontSize={text.size}
          textAnchor={text.anchor}
          fontFamily={SLIDE_FONT_FAMILY}
          xmlSpace="preserve"
        >
          {lineSpans(text.lines, text.x, text.lineHeight)}
        </text>,
      );
    }
  });
  return (
    <g>
      {layout.cells.map(({ rect, fill }, c) =>
        fill === null ? null : <rect key={c} x={rect.x} y={rect.y} width={rect.w} height={rect.h} fill={fill} />,
      )}
      <rect x={frame.x} y={frame.y} width={frame.w} height={frame.h} fill="none" {...GRID} />
      {layout.columnLines.map((x, k) => (
        <line key={`c${k}`} x1={x} y1={frame.y} x2={x} y2={frame.y + frame.h} {...GRID} />
      ))}
      {layout.rowLines.map((y, k) => (
        <line key={`r${k}`} x1={frame.x} y1={y} x2={frame.x + frame.w} y2={y} {...GRID} />
      ))}
      {top}
    </g>
  );
}

function UnsupportedShape({ shape, label }: { shape: SlideShape; label: string }) {
  const r = rectOf(shape);
  const size = shape.fontSize / 100;
  return (
    <g>
      <rect x={r.x} y={r.y} width={r.w} height={r.h} rx={6} ry={6} {...UNSUPPORTED_BOX} />
      <text
        x={r.x + r.w / 2}
        y={r.y + r.h / 2 + 0.35 * size}
        fill={shape.color}
        fontSize={size}
        textAnchor="middle"
        fontFamily={SLIDE_FONT_FAMILY}
      >
        {label}
      </text>
    </g>
  );
}

function TextShape({ shape }: { shape: SlideShape }) {
  const r = rectOf(shape);
  const size = shape.fontSize / 100;
  const x = alignedX(r, shape.align);
  const radius = cornerRadius(r, shape.rounded);
  return (
    <g>
      {shape.fill !== null && <rect x={r.x} y={r.y} width={r.w} height={r.h} rx={radius} ry={radius} fill={shape.fill} />}
      {shape.img !== '' && stretchedImage(r, shape.img)}
      <text
        x={x}
        y={shapeBaseline(r, shape.anchor, shape.lines.length, size)}
        textAnchor={svgAnchorOf(shape.align)}
        fill={shape.color}
        fontSize={size}
        fontWeight={shape.bold ? 700 : 400}
        fontFamily={SLIDE_FONT_FAMILY}
        xmlSpace="preserve"
      >
        {lineSpans(shape.lines, x, size * LINE_HEIGHT)}
      </text>
    </g>
  );
}

/** Drawn as authored: shapes read with their text body, outline or paint beyond a plain box. */
function isRich(shape: SlideShape): boolean {
  return (
    shape.body !== undefined ||
    shape.geometry !== undefined ||
    shape.stroke !== undefined ||
    shape.gradient !== undefined ||
    shape.crop !== undefined ||
    shape.rotation !== undefined ||
    shape.flipH === true ||
    shape.flipV === true
  );
}

interface DrawingProps {
  shape: SlideShape;
  runs: readonly string[];
  id: string;
  hideText: boolean;
}

function ShapeDrawing({ shape, runs, id, hideText }: DrawingProps) {
  if (shape.chart) return <ChartDrawing shape={shape} />;
  if (shape.table) return <TableShape shape={shape} />;
  if (shape.placeholder !== undefined) return <UnsupportedShape shape={shape} label={shape.placeholder} />;
  if (isRich(shape)) {
    const rich = <RichShape shape={shape} runs={runs} id={id} hideText={hideText} />;
    // Shapes read as finished lines (legacy slides) have no text body: their lines go over the outline.
    if (shape.body !== undefined || shape.lines.length === 0 || hideText) return rich;
    return (
      <g>
        {rich}
        <TextShape shape={{ ...shape, fill: null, img: '' }} />
      </g>
    );
  }
  if (shape.isPic) return stretchedImage(rectOf(shape), shape.img);
  return <TextShape shape={shape} />;
}

export interface SlideSceneProps {
  slide: Slide;
  /** Index of the shape whose text an editor covers: its text is not drawn. */
  editing?: number;
  /** Index of the selected shape, outlined. */
  selected?: number;
  /** A find hit marked on the slide. */
  mark?: TextMark | null;
  /** Prefix of the ids gradients and markers take, unique per scene on the page. */
  idPrefix?: string;
  style?: CSSProperties;
}

/**
 * One slide as one SVG, a pure function of its record: shapes draw from their finished lines, and
 * only table cells are fitted here, on every draw. Nothing is clipped.
 */
export const SlideScene = memo(function SlideScene({ slide, editing, selected, mark, idPrefix, style }: SlideSceneProps) {
  const ownId = useId().replace(/:/g, '');
  const prefix = idPrefix ?? ownId;
  const viewBox = viewBoxOf(slide);
  const [, , width, height] = viewBox.split(' ');
  const chosen = selected !== undefined ? slide.shapes[selected] : undefined;
  const chosenRect = chosen ? rectOf(chosen) : null;
  return (
    <svg viewBox={viewBox} style={{ width: '100%', display: 'block', background: slide.bgColor, ...style }}>
      {slide.bgImg !== '' && stretchedImage({ x: 0, y: 0, w: Number(width), h: Number(height) }, slide.bgImg)}
      {slide.shapes.map((shape, i) => (
        <g key={i} data-shape={i}>
          <ShapeDrawing shape={shape} runs={slide.runs} id={`${prefix}s${i}`} hideText={editing === i} />
        </g>
      ))}
      {mark &&
        markRects(slide, mark).map((r, i) => (
          <rect key={`m${i}`} data-testid="find-mark" x={r.x} y={r.y} width={r.w} height={r.h} fill="#FFD400" fillOpacity={0.45} pointerEvents="none" />
        ))}
      {chosenRect && (
        <rect
          data-testid="selection"
          x={chosenRect.x}
          y={chosenRect.y}
          width={chosenRect.w}
          height={chosenRect.h}
          fill="none"
          stroke="#2E5BF0"
          strokeWidth={1.5}
          strokeDasharray="4 3"
          pointerEvents="none"
        />
      )}
    </svg>
  );
});
