import { escapeXmlAttribute, escapeXmlText } from '../../ooxml';
import type { CellValue } from '../cellValue';

/**
 * A cell element holding `value`: numbers as plain values, texts as inline strings (the shared
 * string table stays as it was), booleans as 1 and 0; no value leaves a cell that only keeps its
 * attributes (its style). `attributes` are the cell's own, already escaped, r first.
 */
export function cellMarkup(qname: string, attributes: readonly [string, string][], value: CellValue, prefix: string): string {
  const attrs = attributes.map(([name, v]) => ` ${name}="${v}"`).join('');
  if (value === null || value === '') return `<${qname}${attrs}/>`;
  if (typeof value === 'number') return `<${qname}${attrs}><${prefix}v>${numberText(value)}</${prefix}v></${qname}>`;
  if (typeof value === 'boolean') return `<${qname}${attrs} t="b"><${prefix}v>${value ? 1 : 0}</${prefix}v></${qname}>`;
  const space = /^\s|\s$|\n/.test(value) ? ' xml:space="preserve"' : '';
  return `<${qname}${attrs} t="inlineStr"><${prefix}is><${prefix}t${space}>${escapeXmlText(value)}</${prefix}t></${prefix}is></${qname}>`;
}

/** Shortest text that reads back as the same double. */
export function numberText(value: number): string {
  return Object.is(value, -0) ? '0' : String(value);
}

export function attribute(value: string): string {
  return escapeXmlAttribute(value);
}
