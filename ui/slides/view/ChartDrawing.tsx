import type { SlideShape } from '../model';
import { chartGeometry } from '../layout/chartGeometry';
import { rectOf, SLIDE_FONT_FAMILY } from '../layout/sceneGeometry';

/** A chart drawn from its cached values. */
export function ChartDrawing({ shape }: { shape: SlideShape }) {
  if (!shape.chart) return null;
  const g = chartGeometry(shape.chart, rectOf(shape));
  return (
    <g data-chart={shape.chart.kind}>
      {g.lines.map((l, i) => (
        <line key={`l${i}`} {...l} strokeWidth={0.75} />
      ))}
      {g.shapes.map((s, i) => (
        <path key={`s${i}`} d={s.d} fill={s.fill} stroke="#FFFFFF" strokeWidth={0.75} />
      ))}
      {g.rects.map((r, i) => (
        <rect key={`r${i}`} x={r.x} y={r.y} width={r.w} height={r.h} fill={r.fill} />
      ))}
      {g.polylines.map((p, i) => (
        <polyline key={`p${i}`} points={p.points.map(([x, y]) => `${x},${y}`).join(' ')} fill="none" stroke={p.stroke} strokeWidth={p.width} strokeLinejoin="round" />
      ))}
      {g.markers.map((m, i) => (
        <circle key={`m${i}`} cx={m.x} cy={m.y} r={3} fill={m.fill} />
      ))}
      {g.texts.map((t, i) => (
        <text key={`t${i}`} x={t.x} y={t.y} fontSize={t.size} textAnchor={t.anchor} fill={t.fill} fontFamily={SLIDE_FONT_FAMILY}>
          {t.text}
        </text>
      ))}
    </g>
  );
}
