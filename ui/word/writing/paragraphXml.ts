import type { Inline, Paragraph, RunProps, TextInline } from '../reading/model';
import { escapeText, parseXmlTree } from '../reading/xmlTree';
import { withToggles, type Toggles } from './runProperties';

/** What one save shares across paragraphs: the inlines by id, and which hidden items and objects are written already. */
export interface WriteState {
  registry: readonly Inline[];
  written: Set<Inline>;
}

const BOLD_WEIGHTS = new Set(['bold', 'bolder', '600', '700', '800', '900']);
const LIGHT_WEIGHTS = new Set(['normal', 'lighter', '100', '200', '300', '400', '500']);

function decide(element: HTMLElement, key: keyof Toggles): boolean | undefined {
  const tag = element.localName;
  const style = element.style;
  if (key === 'bold') {
    if (tag === 'b' || tag === 'strong') return true;
    if (BOLD_WEIGHTS.has(style.fontWeight)) return true;
    if (LIGHT_WEIGHTS.has(style.fontWeight)) return false;
  } else if (key === 'italic') {
    if (tag === 'i' || tag === 'em') return true;
    if (style.fontStyle === 'italic' || style.fontStyle === 'oblique') return true;
    if (style.fontStyle === 'normal') return false;
  } else {
    if (tag === 'u') return true;
    const line = `${style.textDecorationLine} ${style.textDecoration}`;
    if (line.includes('underline')) return true;
    if (/\bnone\b/.test(line)) return false;
  }
  return undefined;
}

/**
 * Bold, italic and underline of a piece of text as the surface shows it: the nearest element that
 * says. Where none does, `otherwise` holds (a run's own element always says what it shows).
 */
export function shownToggles(node: Node, stop: HTMLElement, otherwise: Required<Toggles>): Required<Toggles> {
  const out: Toggles = {};
  for (let at = node.parentElement; at && at !== stop.parentElement; at = at.parentElement) {
    for (const key of ['bold', 'italic', 'underline'] as const) if (out[key] === undefined) out[key] = decide(at, key);
  }
  return { bold: out.bold ?? otherwise.bold, italic: out.italic ?? otherwise.italic, underline: out.underline ?? otherwise.underline };
}

function resolvedToggles(props: RunProps): Required<Toggles> {
  return { bold: !!props.bold, italic: !!props.italic, underline: !!props.underline && props.underline !== 'none' };
}

// Characters XML 1.0 cannot hold; a paste may bring them.
const NOT_XML = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g;

function runContent(text: string, deleted: boolean): string {
  const tag = deleted ? 'w:delText' : 'w:t';
  let out = '';
  for (const piece of text.replace(NOT_XML, '').split(/([\t\n])/)) {
    if (piece === '\t') out += '<w:tab/>';
    else if (piece === '\n') out += '<w:br/>';
    else if (piece) out += `<${tag} xml:space="preserve">${escapeText(piece)}</${tag}>`;
  }
  return out;
}

/** The paragraph mark's run properties: what Word gives text typed into an empty paragraph. */
function markRPr(pPrXml: string): string {
  if (!pPrXml) return '';
  const pPr = parseXmlTree(pPrXml).children[0];
  const rPr = pPr?.children.find((c) => c.name === 'rPr');
  if (!rPr) return '';
  // The mark's own revision marks belong to the mark, not to the text.
  return pPrXml.slice(rPr.start, rPr.end).replace(/<w:(ins|del|moveFrom|moveTo)\b[^>]*?(\/>|>[\s\S]*?<\/w:\1>)/g, '');
}

function firstText(inlines: readonly Inline[]): TextInline | undefined {
  for (const inline of inlines) {
    if (inline.kind === 'text') return inline;
    if (inline.kind === 'wrap') {
      const found = firstText(inline.children);
      if (found) return found;
    }
  }
  return undefined;
}

interface Pending {
  run: TextInline | undefined;
  toggles: Required<Toggles>;
  text: string;
  deleted: boolean;
}

class ParagraphWriter {
  private out = '';
  private pending: Pending | undefined;
  private lastRun: TextInline | undefined;
  private readonly fallbackRPr: string;
  private readonly fallbackProps: RunProps;

  constructor(
    private readonly p: HTMLElement,
    private readonly template: Paragraph | undefined,
    private readonly state: WriteState,
  ) {
    const first = template ? firstText(template.inlines) : undefined;
    const mark = template ? markRPr(template.pPrXml) : '';
    this.fallbackRPr = mark || first?.rPrXml || '';
    this.fallbackProps = (mark ? template?.markProps : first?.props) ?? template?.markProps ?? {};
  }

  private flush(): void {
    const pending = this.pending;
    this.pending = undefined;
    if (!pending || !pending.text) return;
    const run = pending.run;
    const rPrXml = run ? run.rPrXml : this.fallbackRPr;
    const props = run ? run.props : this.fallbackProps;
    const resolved = resolvedToggles(props);
    const change: Toggles = {};
    for (const key of ['bold', 'italic', 'underline'] as const) if (pending.toggles[key] !== resolved[key]) change[key] = pending.toggles[key];
    this.out += `<w:r>${withToggles(rPrXml, change)}${runContent(pending.text, pending.deleted)}</w:r>`;
    if (run) this.afterOf(run);
  }

  private afterOf(inline: Inline): void {
    if (inline.after && !this.state.written.has(inline)) this.out += inline.after;
    this.state.written.add(inline);
  }

  private text(value: string, node: Node, deleted: boolean): void {
    const host = node.parentElement?.closest<HTMLElement>('[data-r]');
    const item = host && this.p.contains(host) ? this.state.registry[Number(host.dataset.r)] : undefined;
    const run = item?.kind === 'text' ? item : this.lastRun;
    const NONE = { bold: false, italic: false, underline: false };
    const toggles = shownToggles(node, this.p, item?.kind === 'text' ? NONE : resolvedToggles(run?.props ?? this.fallbackProps));
    const p = this.pending;
    if (p && p.run === run && p.deleted === deleted && p.toggles.bold === toggles.bold && p.toggles.italic === toggles.italic && p.toggles.underline === toggles.underline) {
      p.text += value;
      return;
    }
    this.flush();
    this.pending = { run, toggles, text: value, deleted };
    if (run) this.lastRun = run;
  }

  walk(node: Node, deleted: boolean): void {
    for (let c = node.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 3) {
        const value = (c as Text).data;
        if (value) this.text(value, c, deleted);
        continue;
      }
      if (c.nodeType !== 1) continue;
      const element = c as HTMLElement;
      const id = element.dataset.r;
      const item = id !== undefined ? this.state.registry[Number(id)] : undefined;
      if (item?.kind === 'atom') {
        this.flush();
        if (!this.state.written.has(item)) {
          this.out += item.xml;
          this.afterOf(item);
        }
      } else if (item?.kind === 'wrap') {
        this.flush();
        this.out += item.open;
        this.walk(element, deleted || item.type === 'del');
        this.flush();
        this.out += item.close;
        this.afterOf(item);
      } else if (element.localName === 'br') {
        if (this.hasContentAfter(element)) this.text('\n', element, deleted);
      } else if (element.getAttribute('contenteditable') !== 'false') {
        this.walk(element, deleted);
      }
    }
  }

  // A line break at the very end of a block only holds the caret; it is not the document's.
  private hasContentAfter(br: Element): boolean {
    for (let at: Node | null = br; at && at !== this.p; at = at.parentNode) {
      for (let s = at.nextSibling; s; s = s.nextSibling) if (s.textContent || (s as Element).localName === 'br') return true;
    }
    return false;
  }

  finish(isOriginal: boolean): string {
    this.flush();
    if (isOriginal && this.template) {
      // Hidden items whose runs the user deleted (bookmarks, comment ranges) close the paragraph.
      const rest: Inline[] = [...this.template.inlines];
      for (let inline = rest.shift(); inline; inline = rest.shift()) {
        if (inline.kind === 'wrap') rest.push(...inline.children);
        this.afterOf(inline);
      }
    }
    return this.out;
  }
}

function openTag(text: string, start: number | undefined): string {
  if (start === undefined || !text) return '<w:p>';
  const end = text.indexOf('>', start);
  const tag = text.slice(start, end + 1);
  return tag.endsWith('/>') ? `${tag.slice(0, -2).trimEnd()}>` : tag;
}

function withoutSection(pPrXml: string): string {
  return pPrXml.replace(/<w:sectPr\b[\s\S]*?<\/w:sectPr>|<w:sectPr\b[^>]*\/>/, '');
}

/**
 * A paragraph of the surface as WordprocessingML. An original paragraph keeps its start tag, its
 * `pPr` and its hidden items; a new one takes its template's `pPr` without a section break.
 */
export function paragraphXml(p: HTMLElement, template: Paragraph | undefined, isOriginal: boolean, state: WriteState, partText: string): string {
  const writer = new ParagraphWriter(p, template, state);
  writer.walk(p, false);
  const pPr = template ? (isOriginal ? template.pPrXml : withoutSection(template.pPrXml)) : '';
  const lead = isOriginal && template ? template.lead : '';
  const body = writer.finish(isOriginal);
  return `${isOriginal && template ? openTag(partText, template.start) : '<w:p>'}${pPr}${lead}${body}</w:p>`;
}
