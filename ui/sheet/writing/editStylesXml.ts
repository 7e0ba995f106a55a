import { escapeXmlAttribute } from '../../ooxml';
import { builtinFormat } from '../reading/shownText';

/** First id a workbook's own number formats take. */
const FIRST_CUSTOM_FORMAT = 164;

/**
 * Cell formats added to a styles part: each a copy of an existing one (font, fill, border,
 * alignment kept) showing numbers in another number format. Asked for while the sheets are
 * written; `xml()` then gives the part with only the number formats and cell formats appended.
 */
export class StyleAdditions {
  private readonly added: string[] = [];
  private readonly addedFormats: string[] = [];
  private readonly made = new Map<string, number>();
  private readonly formatIds = new Map<string, number>();
  private readonly xfs: string[];
  private nextFormatId: number;
  private readonly prefix: string;

  constructor(private readonly original: string) {
    const cellXfs = /<((?:\w+:)?)cellXfs\b[^>]*>([\s\S]*?)<\/(?:\w+:)?cellXfs>/.exec(original);
    this.prefix = cellXfs?.[1] ?? '';
    this.xfs = cellXfs ? [...cellXfs[2]!.matchAll(/<(?:\w+:)?xf\b[^>]*?(?:\/>|>[\s\S]*?<\/(?:\w+:)?xf>)/g)].map((m) => m[0]) : [];
    let highest = FIRST_CUSTOM_FORMAT - 1;
    for (const m of original.matchAll(/<(?:\w+:)?numFmt\b[^>]*>/g)) {
      const id = Number(/numFmtId="(\d+)"/.exec(m[0])?.[1]);
      const code = /formatCode="([^"]*)"/.exec(m[0])?.[1];
      if (Number.isInteger(id)) highest = Math.max(highest, id);
      if (code !== undefined && Number.isInteger(id)) this.formatIds.set(decode(code), id);
    }
    this.nextFormatId = highest + 1;
  }

  /** The index of a cell format like `base` that shows numbers in `format`. */
  styleFor(base: number, format: string): number {
    const key = `${base}\u0000${format}`;
    const known = this.made.get(key);
    if (known !== undefined) return known;
    const formatId = this.formatId(format);
    const model = this.xfs[base] ?? this.xfs[0] ?? `<${this.prefix}xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>`;
    const xf = setAttribute(setAttribute(model, 'numFmtId', String(formatId)), 'applyNumberFormat', '1');
    const index = this.xfs.length + this.added.length;
    this.added.push(xf);
    this.made.set(key, index);
    return index;
  }

  private formatId(format: string): number {
    for (let id = 0; id < FIRST_CUSTOM_FORMAT; id++) if (builtinFormat(id) === format && id !== 14) return id;
    const known = this.formatIds.get(format);
    if (known !== undefined) return known;
    const id = this.nextFormatId++;
    this.formatIds.set(format, id);
    this.addedFormats.push(`<${this.prefix}numFmt numFmtId="${id}" formatCode="${escapeXmlAttribute(format)}"/>`);
    return id;
  }

  /** The styles part with the additions; the original text when nothing was added. */
  xml(): string {
    if (!this.added.length) return this.original;
    let xml = this.original;
    if (this.addedFormats.length) {
      const numFmts = /<((?:\w+:)?)numFmts\b([^>]*?)(\/?)>/.exec(xml);
      if (numFmts && numFmts[3] !== '/') {
        const close = xml.indexOf(`</${numFmts[1]}numFmts>`, numFmts.index);
        xml = xml.slice(0, close) + this.addedFormats.join('') + xml.slice(close);
        xml = recount(xml, 'numFmts');
      } else {
        if (numFmts) xml = xml.slice(0, numFmts.index) + xml.slice(numFmts.index + numFmts[0].length);
        // The number formats come first in the style sheet.
        const open = /<(?:\w+:)?styleSheet\b[^>]*>/.exec(xml)!;
        const at = open.index + open[0].length;
        xml = `${xml.slice(0, at)}<${this.prefix}numFmts count="${this.addedFormats.length}">${this.addedFormats.join('')}</${this.prefix}numFmts>${xml.slice(at)}`;
      }
    }
    const close = /<\/(?:\w+:)?cellXfs>/.exec(xml);
    if (!close) throw new Error('样式表缺少单元格格式');
    xml = xml.slice(0, close.index) + this.added.join('') + xml.slice(close.index);
    return recount(xml, 'cellXfs');
  }
}

function decode(text: string): string {
  return text.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

/** The element's opening tag with the attribute set (added or replaced). */
function setAttribute(element: string, name: string, value: string): string {
  const end = element.search(/\/?>/);
  const open = element.slice(0, end);
  const pattern = new RegExp(`\\s${name}="[^"]*"`);
  const next = pattern.test(open) ? open.replace(pattern, ` ${name}="${value}"`) : `${open} ${name}="${value}"`;
  return next + element.slice(end);
}

/** The count attribute of the element set to the number of its children. */
function recount(xml: string, local: string): string {
  const open = new RegExp(`<((?:\\w+:)?)${local}\\b[^>]*>`).exec(xml);
  if (!open) return xml;
  const close = xml.indexOf(`</${open[1]}${local}>`, open.index);
  const inner = xml.slice(open.index + open[0].length, close);
  const child = local === 'numFmts' ? 'numFmt' : 'xf';
  const count = (inner.match(new RegExp(`<(?:\\w+:)?${child}\\b`, 'g')) ?? []).length;
  const tag = /\scount="\d*"/.test(open[0]) ? open[0].replace(/\scount="\d*"/, ` count="${count}"`) : open[0].replace(/\s*>$/, ` count="${count}">`);
  return xml.slice(0, open.index) + tag + xml.slice(open.index + open[0].length);
}
