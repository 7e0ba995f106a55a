import type { Border, ParaProps, RunProps } from '../reading/model';

// Pure: formatting in the model → inline CSS declarations. Lengths in the model are twentieths
// of a point (twips); the page is drawn at 96 px per inch, so 15 twips are one pixel.

export const twipsToPx = (tw: number) => tw / 15;

const HIGHLIGHT: Record<string, string> = {
  yellow: '#ffff00', green: '#00ff00', cyan: '#00ffff', magenta: '#ff00ff', blue: '#0000ff', red: '#ff0000',
  darkBlue: '#000080', darkCyan: '#008080', darkGreen: '#008000', darkMagenta: '#800080', darkRed: '#800000',
  darkYellow: '#808000', darkGray: '#808080', lightGray: '#c0c0c0', black: '#000000', white: '#ffffff',
};

function quoteFont(name: string): string {
  return `"${name.replace(/["\\]/g, '')}"`;
}

export function fontFamilyOf(props: RunProps): string | undefined {
  const faces = [props.fontAscii, props.fontEastAsia].filter((f): f is string => !!f);
  if (faces.length === 0) return undefined;
  return [...new Set(faces)].map(quoteFont).join(',') + ',var(--font-sans)';
}

/** The declarations of a run; `base` (the paragraph's) is left out where the run agrees with it. */
export function runCss(props: RunProps): string {
  const out: string[] = [];
  const family = fontFamilyOf(props);
  if (family) out.push(`font-family:${family}`);
  const small = props.vertAlign === 'superscript' || props.vertAlign === 'subscript';
  if (props.size) out.push(`font-size:${small ? props.size * 0.65 : props.size}pt`);
  else if (small) out.push('font-size:65%');
  if (small) out.push(`vertical-align:${props.vertAlign === 'superscript' ? 'super' : 'sub'}`);
  if (props.bold) out.push('font-weight:700');
  if (props.italic) out.push('font-style:italic');
  const lines: string[] = [];
  if (props.underline && props.underline !== 'none') lines.push('underline');
  if (props.strike) lines.push('line-through');
  if (lines.length) out.push(`text-decoration:${lines.join(' ')}${props.underline === 'double' ? ' double' : ''}`);
  if (props.color && props.color !== 'auto') out.push(`color:${props.color}`);
  const background = (props.highlight && HIGHLIGHT[props.highlight]) || props.shading;
  if (background) out.push(`background-color:${background}`);
  if (props.caps) out.push('text-transform:uppercase');
  if (props.smallCaps) out.push('font-variant:small-caps');
  if (props.spacing) out.push(`letter-spacing:${props.spacing / 20}pt`);
  if (props.hidden) out.push('display:none');
  return out.join(';');
}

export function borderCss(border: Border | undefined): string | undefined {
  if (!border) return undefined;
  if (border.style === 'none' || border.style === 'nil') return 'none';
  const width = Math.max(border.size / 8, 0.5);
  const style = border.style === 'double' ? 'double' : /dot/i.test(border.style) ? 'dotted' : /dash/i.test(border.style) ? 'dashed' : 'solid';
  return `${style === 'double' ? Math.max(width, 2.25) : width}pt ${style} ${border.color ?? '#000'}`;
}

const ALIGN: Record<string, string> = {
  left: 'left', start: 'left', center: 'center', right: 'right', end: 'right', both: 'justify', distribute: 'justify',
};

/** Declarations of a paragraph. The paragraph's mark formatting gives its empty lines their height. */
export function paragraphCss(props: ParaProps, mark: RunProps, options: { dropBefore?: boolean; dropAfter?: boolean; singleLine?: number } = {}): string {
  const out: string[] = [];
  const before = props.beforeAuto ? 280 : (props.before ?? 0);
  const after = props.afterAuto ? 280 : (props.after ?? 0);
  out.push(`margin:${options.dropBefore ? 0 : before / 20}pt ${(props.indRight ?? 0) / 20}pt ${options.dropAfter ? 0 : after / 20}pt ${(props.indLeft ?? 0) / 20}pt`);
  if (props.firstLine) out.push(`text-indent:${props.firstLine / 20}pt`);
  if (props.align && ALIGN[props.align]) out.push(`text-align:${ALIGN[props.align]}`);
  if (props.line) {
    // Word's single spacing is the font's own line height (CSS's normal); other multiples scale it.
    if (props.lineRule === 'auto' || !props.lineRule) {
      if (props.line !== 240) out.push(`line-height:${((props.line / 240) * (options.singleLine ?? 1.2)).toFixed(3)}`);
    } else out.push(`line-height:${props.line / 20}pt`); // exact; "at least" lets the runs grow it (a class of the view)
  }
  const family = fontFamilyOf(mark);
  if (family) out.push(`font-family:${family}`);
  if (mark.size) out.push(`font-size:${mark.size}pt`);
  if (props.shading) out.push(`background-color:${props.shading}`);
  for (const [side, border] of [
    ['top', props.borderTop],
    ['bottom', props.borderBottom],
    ['left', props.borderLeft],
    ['right', props.borderRight],
  ] as const) {
    const css = borderCss(border);
    if (css && css !== 'none') out.push(`border-${side}:${css};padding-${side}:2pt`);
  }
  return out.join(';');
}
