import type { DocParagraph, DocRun } from '../../frame/engineReaders';
import type { ParaProps, RunProps } from './model';
import { escapeAttribute } from './xmlTree';

// Pure: the look the .doc reader reports → the Word model's properties, and the same look as
// WordprocessingML so a .doc saved as a package keeps it.

const HIGHLIGHT = [
  '', 'black', 'blue', 'cyan', 'green', 'magenta', 'red', 'yellow', 'white',
  'darkBlue', 'darkCyan', 'darkGreen', 'darkMagenta', 'darkRed', 'darkYellow', 'darkGray', 'lightGray',
];

const UNDERLINE: Record<number, string> = {
  1: 'single', 2: 'words', 3: 'double', 4: 'dotted', 6: 'thick', 7: 'dash', 9: 'dotDash', 10: 'dotDotDash', 11: 'wave',
  20: 'dottedHeavy', 23: 'dashedHeavy', 25: 'dashDotHeavy', 26: 'dashDotDotHeavy', 27: 'wavyHeavy', 39: 'dashLong',
  43: 'wavyDouble', 55: 'dashLongHeavy',
};

const ALIGN = ['left', 'center', 'right', 'both', 'distribute'];

export function runPropsOfDoc(run: DocRun): RunProps {
  const props: RunProps = { size: run.hps / 2 };
  if (run.font) props.fontAscii = run.font;
  if (run.fontEa) props.fontEastAsia = run.fontEa;
  if (run.b) props.bold = true;
  if (run.i) props.italic = true;
  if (run.strike) props.strike = true;
  if (run.caps) props.caps = true;
  if (run.smallCaps) props.smallCaps = true;
  if (run.hidden) props.hidden = true;
  if (run.u) props.underline = UNDERLINE[run.u] ?? 'single';
  if (run.va === 1) props.vertAlign = 'superscript';
  if (run.va === 2) props.vertAlign = 'subscript';
  if (run.hl && HIGHLIGHT[run.hl]) props.highlight = HIGHLIGHT[run.hl];
  if (run.color) props.color = run.color;
  if (run.shading) props.shading = run.shading;
  return props;
}

/** A style id from a style's name: built-in headings as Word names them, others without spaces. */
function styleIdOf(paragraph: DocParagraph): string | undefined {
  if (paragraph.outline && /^heading \d$/i.test(paragraph.style ?? '')) return `Heading${paragraph.outline}`;
  return paragraph.style ? paragraph.style.replace(/\s+/g, '') || undefined : undefined;
}

export function paraPropsOfDoc(paragraph: DocParagraph): ParaProps {
  const props: ParaProps = {};
  const styleId = styleIdOf(paragraph);
  if (styleId) props.styleId = styleId;
  if (paragraph.align) props.align = ALIGN[paragraph.align] ?? 'left';
  if (paragraph.left) props.indLeft = paragraph.left;
  if (paragraph.right) props.indRight = paragraph.right;
  if (paragraph.first) props.firstLine = paragraph.first;
  if (paragraph.before) props.before = paragraph.before;
  if (paragraph.after) props.after = paragraph.after;
  if (paragraph.line !== undefined) {
    if (paragraph.lineMult !== false) {
      props.line = paragraph.line;
      props.lineRule = 'auto';
    } else {
      props.line = Math.abs(paragraph.line);
      props.lineRule = paragraph.line < 0 ? 'exact' : 'atLeast';
    }
  }
  if (paragraph.pageBreak) props.pageBreakBefore = true;
  if (paragraph.outline) props.outlineLevel = paragraph.outline - 1;
  return props;
}

export function rPrXmlOf(props: RunProps): string {
  let x = '';
  const ascii = props.fontAscii ? ` w:ascii="${escapeAttribute(props.fontAscii)}" w:hAnsi="${escapeAttribute(props.fontAscii)}"` : '';
  const eastAsia = props.fontEastAsia ? ` w:eastAsia="${escapeAttribute(props.fontEastAsia)}"` : '';
  if (ascii || eastAsia) x += `<w:rFonts${ascii}${eastAsia}/>`;
  if (props.bold) x += '<w:b/>';
  if (props.italic) x += '<w:i/>';
  if (props.caps) x += '<w:caps/>';
  if (props.smallCaps) x += '<w:smallCaps/>';
  if (props.strike) x += '<w:strike/>';
  if (props.hidden) x += '<w:vanish/>';
  if (props.color) x += `<w:color w:val="${props.color.slice(1)}"/>`;
  if (props.size) x += `<w:sz w:val="${Math.round(props.size * 2)}"/>`;
  if (props.highlight) x += `<w:highlight w:val="${props.highlight}"/>`;
  if (props.underline) x += `<w:u w:val="${props.underline}"/>`;
  if (props.shading) x += `<w:shd w:val="clear" w:color="auto" w:fill="${props.shading.slice(1)}"/>`;
  if (props.vertAlign) x += `<w:vertAlign w:val="${props.vertAlign}"/>`;
  return x ? `<w:rPr>${x}</w:rPr>` : '';
}

export function pPrXmlOf(props: ParaProps): string {
  let x = '';
  if (props.pageBreakBefore) x += '<w:pageBreakBefore/>';
  const spacing = [
    props.before ? ` w:before="${props.before}"` : '',
    props.after ? ` w:after="${props.after}"` : '',
    props.line ? ` w:line="${props.line}" w:lineRule="${props.lineRule ?? 'auto'}"` : '',
  ].join('');
  if (spacing) x += `<w:spacing${spacing}/>`;
  const first = props.firstLine ?? 0;
  const ind = [
    props.indLeft ? ` w:left="${props.indLeft}"` : '',
    props.indRight ? ` w:right="${props.indRight}"` : '',
    first > 0 ? ` w:firstLine="${first}"` : first < 0 ? ` w:hanging="${-first}"` : '',
  ].join('');
  if (ind) x += `<w:ind${ind}/>`;
  if (props.align) x += `<w:jc w:val="${props.align}"/>`;
  if (props.outlineLevel !== undefined) x += `<w:outlineLvl w:val="${props.outlineLevel}"/>`;
  return x ? `<w:pPr>${x}</w:pPr>` : '';
}
