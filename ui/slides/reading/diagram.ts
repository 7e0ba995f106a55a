import { trimText } from '../../frame/trimText';
import { DRAWINGML_NS } from '../model';
import { parseXmlOrNull } from './xml';

/** A diagram data part's DrawingML texts, white space collapsed, empties and immediate repeats dropped. */
export function readDiagramText(text: string): string[] {
  const doc = parseXmlOrNull(text);
  if (!doc) return [];
  const texts: string[] = [];
  for (const t of doc.getElementsByTagNameNS(DRAWINGML_NS, 't')) {
    const collapsed = trimText((t.textContent ?? '').replace(/\s+/gu, ' '));
    if (collapsed && collapsed !== texts[texts.length - 1]) texts.push(collapsed);
  }
  return texts;
}
