import { escapeXmlAttribute, escapeXmlText } from '../../ooxml';
import type { CellValue } from '../cellValue';

/** What an edited cell holds: a value, or a formula with its computed value, and the style to take (absent: its own). */
export interface CellContent {
  value: CellValue;
  /** Formula text without "=". */
  formula?: string;
  /** Index of the cell format to give the cell. */
  style?: number;
}

/** Whether the content leaves nothing in a cell that did not exist. */
export function isEmptyContent(content: CellContent): boolean {
  return (content.value === null || content.value === '') && content.formula === undefined && content.style === undefined;
}

/**
 * A cell element holding the content: numbers as plain values, texts as inline strings (the
 * shared string table stays as it was), booleans as 1 and 0, a formula with its computed value;
 * no value leaves a cell that only keeps its attributes (its style). `attributes` are the cell's
 * own, already escaped, r first.
 */
export function cellMarkup(qname: string, attributes: readonly [string, string][], content: CellContent, prefix: string): string {
  const own = content.style === undefined ? attributes : withStyle(attributes, content.style);
  const attrs = own.map(([name, v]) => ` ${name}="${v}"`).join('');
  const { value, formula } = content;
  if (formula !== undefined) {
    const f = `<${prefix}f>${escapeXmlText(formula)}</${prefix}f>`;
    if (typeof value === 'number') return `<${qname}${attrs}>${f}<${prefix}v>${numberText(value)}</${prefix}v></${qname}>`;
    if (typeof value === 'boolean') return `<${qname}${attrs} t="b">${f}<${prefix}v>${value ? 1 : 0}</${prefix}v></${qname}>`;
    if (typeof value === 'string') return `<${qname}${attrs} t="str">${f}<${prefix}v>${escapeXmlText(value)}</${prefix}v></${qname}>`;
    return `<${qname}${attrs}>${f}</${qname}>`;
  }
  if (value === null || value === '') return `<${qname}${attrs}/>`;
  if (typeof value === 'number') return `<${qname}${attrs}><${prefix}v>${numberText(value)}</${prefix}v></${qname}>`;
  if (typeof value === 'boolean') return `<${qname}${attrs} t="b"><${prefix}v>${value ? 1 : 0}</${prefix}v></${qname}>`;
  const space = /^\s|\s$|\n/.test(value) ? ' xml:space="preserve"' : '';
  return `<${qname}${attrs} t="inlineStr"><${prefix}is><${prefix}t${space}>${escapeXmlText(value)}</${prefix}t></${prefix}is></${qname}>`;
}

/** The attributes with the style index set (after r, where the format puts it). */
function withStyle(attributes: readonly [string, string][], style: number): [string, string][] {
  const out = attributes.filter(([name]) => name !== 's');
  const at = out.findIndex(([name]) => name === 'r') + 1;
  out.splice(at, 0, ['s', String(style)]);
  return out;
}

/** Shortest text that reads back as the same double. */
export function numberText(value: number): string {
  return Object.is(value, -0) ? '0' : String(value);
}

export function attribute(value: string): string {
  return escapeXmlAttribute(value);
}
