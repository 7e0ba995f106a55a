import { parseXmlTree } from '../reading/xmlTree';

/** The order the schema gives `w:rPr` children; Word refuses a file whose order it breaks. */
const RPR_ORDER = [
  'rStyle', 'rFonts', 'b', 'bCs', 'i', 'iCs', 'caps', 'smallCaps', 'strike', 'dstrike', 'outline', 'shadow', 'emboss',
  'imprint', 'noProof', 'snapToGrid', 'vanish', 'webHidden', 'color', 'spacing', 'w', 'kern', 'position', 'sz', 'szCs',
  'highlight', 'u', 'effect', 'bdr', 'shd', 'fitText', 'vertAlign', 'rtl', 'cs', 'em', 'lang', 'eastAsianLayout',
  'specVanish', 'oMath',
];

export interface Toggles {
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
}

const ELEMENT = { bold: 'b', italic: 'i', underline: 'u' } as const;

function elementFor(key: keyof Toggles, on: boolean): string {
  if (key === 'underline') return `<w:u w:val="${on ? 'single' : 'none'}"/>`;
  return on ? `<w:${ELEMENT[key]}/>` : `<w:${ELEMENT[key]} w:val="0"/>`;
}

/**
 * The run properties with bold, italic or underline set as given; everything else in them stays
 * as written. `rPrXml` is a whole `w:rPr` element or ''.
 */
export function withToggles(rPrXml: string, toggles: Toggles): string {
  const keys = (Object.keys(toggles) as (keyof Toggles)[]).filter((k) => toggles[k] !== undefined);
  if (keys.length === 0) return rPrXml;
  const names = new Set<string>(keys.map((k) => ELEMENT[k]));
  const pieces: { name: string; xml: string }[] = [];
  let open = '<w:rPr>';
  let close = '</w:rPr>';
  if (rPrXml) {
    const rPr = parseXmlTree(rPrXml).children[0]!;
    open = rPrXml.slice(0, rPr.openEnd);
    close = rPr.end > rPr.openEnd ? `</${rPr.qname}>` : '';
    if (!close) open = `${rPrXml.slice(0, -2).replace(/\s+$/, '')}>`, (close = `</${rPr.qname}>`);
    for (const c of rPr.children) if (!names.has(c.name)) pieces.push({ name: c.name, xml: rPrXml.slice(c.start, c.end) });
  }
  for (const key of keys) {
    const name = ELEMENT[key];
    const rank = RPR_ORDER.indexOf(name);
    const at = pieces.findIndex((p) => {
      const r = RPR_ORDER.indexOf(p.name);
      return r > rank || r < 0;
    });
    const piece = { name, xml: elementFor(key, toggles[key]!) };
    if (at < 0) pieces.push(piece);
    else pieces.splice(at, 0, piece);
  }
  return open + pieces.map((p) => p.xml).join('') + close;
}
