import { damaged } from './packageError';
import { normalizePartPath } from './partPaths';
import { appendToRoot, attributesOf, escapeXmlAttribute, findElements, spliceText, type XmlElementRange } from './xmlScan';

export const CONTENT_TYPES_PATH = '[Content_Types].xml';

interface Override {
  readonly type: string;
  readonly range: XmlElementRange;
}

/** `[Content_Types].xml` read without a DOM; edits return a new text changed only where needed. */
export class ContentTypes {
  private readonly defaults = new Map<string, string>();
  private readonly overrides = new Map<string, Override>();

  constructor(readonly text: string) {
    const elements = findElements(text, (_, depth) => depth <= 1);
    const root = elements.find((element) => element.depth === 0);
    if (!root || root.localName !== 'Types') damaged(`${CONTENT_TYPES_PATH} has no Types element`);
    for (const element of elements) {
      if (element.depth !== 1) continue;
      const attributes = attributesOf(text, element.start, element.openEnd);
      const type = attributes.get('ContentType');
      if (type === undefined) continue;
      if (element.localName === 'Default') {
        const extension = attributes.get('Extension');
        if (extension !== undefined) this.defaults.set(extension.toLowerCase(), type);
      } else if (element.localName === 'Override') {
        const part = attributes.get('PartName');
        if (part !== undefined) this.overrides.set(keyOf(part), { type, range: element });
      }
    }
  }

  typeOf(path: string): string | undefined {
    return this.overrides.get(keyOf(path))?.type ?? this.defaultFor(path);
  }

  /** The text after making `path` read as `type`: nothing changes when the Default already says so. */
  withType(path: string, type: string): string {
    const override = this.overrides.get(keyOf(path));
    if (override?.type === type || (!override && this.defaultFor(path) === type)) return this.text;
    const element = `<Override PartName="${escapeXmlAttribute(`/${normalizePartPath(path)}`)}" ContentType="${escapeXmlAttribute(type)}"/>`;
    if (override) return spliceText(this.text, [{ start: override.range.start, end: override.range.end, text: element }]);
    return appendToRoot(this.text, element);
  }

  withoutOverride(path: string): string {
    const override = this.overrides.get(keyOf(path));
    if (!override) return this.text;
    return spliceText(this.text, [{ start: override.range.start, end: override.range.end, text: '' }]);
  }

  private defaultFor(path: string): string | undefined {
    const name = path.slice(path.lastIndexOf('/') + 1);
    const dot = name.lastIndexOf('.');
    return dot < 0 ? undefined : this.defaults.get(name.slice(dot + 1).toLowerCase());
  }
}

function keyOf(path: string): string {
  return normalizePartPath(path).toLowerCase();
}
