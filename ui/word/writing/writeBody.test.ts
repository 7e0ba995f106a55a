import { describe, expect, it } from 'vitest';
import type { WordDocument } from '../reading/model';
import { readDocx } from '../reading/readDocx';
import { parseXmlTree } from '../reading/xmlTree';
import { buildPackage } from '../testPackage';
import { buildDocument, CHUNK, trackEdits, type SurfaceState } from '../view/DocumentSurface';
import { joinAcrossChunks } from '../view/joinAcrossChunks';
import { withToggles } from './runProperties';
import { writeMainPart } from './writeBody';

const P0 =
  '<w:p w:rsidR="00A1"><w:pPr><w:pStyle w:val="Body"/><w:jc w:val="center"/></w:pPr><w:bookmarkStart w:id="0" w:name="mark"/>' +
  '<w:r><w:rPr><w:rFonts w:ascii="Arial"/><w:sz w:val="28"/></w:rPr><w:t xml:space="preserve">Hello </w:t></w:r>' +
  '<w:r><w:rPr><w:b/><w:color w:val="FF0000"/></w:rPr><w:t>bold</w:t></w:r><w:bookmarkEnd w:id="0"/>' +
  '<w:hyperlink r:id="rIdL"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/></w:rPr><w:t>link</w:t></w:r></w:hyperlink>' +
  '<w:r><w:drawing><wp:inline><wp:extent cx="952500" cy="476250"/><a:graphic><a:graphicData><a:blip r:embed="rIdImg"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>' +
  '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r>' +
  '<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>7</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>' +
  '<w:r><w:t xml:space="preserve"> tail</w:t></w:r></w:p>';
const P1 = '<w:p><w:r><w:t>Second</w:t></w:r></w:p>';
const cell = (props: string, text: string) => `<w:tc><w:tcPr>${props}</w:tcPr><w:p><w:r><w:t>${text}</w:t></w:r></w:p></w:tc>`;
const TABLE =
  '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="3000"/></w:tblGrid>' +
  `<w:tr>${cell('<w:vMerge w:val="restart"/>', 'M')}${cell('', 'X')}</w:tr>` +
  `<w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>${cell('', 'Y')}</w:tr>` +
  `<w:tr>${cell('<w:gridSpan w:val="2"/>', 'W')}</w:tr></w:tbl>`;
const P2 = '<w:p><w:pPr><w:spacing w:after="200"/></w:pPr><w:r><w:t>Third</w:t></w:r></w:p>';

const STYLES =
  '<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="21"/></w:rPr></w:rPrDefault></w:docDefaults>' +
  '<w:style w:type="paragraph" w:styleId="Body"><w:rPr><w:i/></w:rPr></w:style>';

interface Opened {
  model: WordDocument;
  surface: HTMLElement;
  state: SurfaceState;
  observer: MutationObserver;
}

async function open(body = P0 + P1 + TABLE + P2): Promise<Opened> {
  const bytes = await buildPackage({
    body,
    styles: STYLES,
    extraRels:
      '<Relationship Id="rIdL" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="https://example.org/" TargetMode="External"/>' +
      '<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/a.png"/>',
    extraParts: { 'word/media/a.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47]) },
  });
  const model = await readDocx(bytes);
  const make = () => document.createElement('div');
  const surface = make();
  document.body.append(surface);
  const state: SurfaceState = { registry: [], renderedParagraphs: new Set(), renderedTables: new Set(), dirty: new Set() };
  const observer = trackEdits(surface, state.dirty, () => {});
  await buildDocument({ page: make(), header: make(), surface, notes: make(), footer: make() }, { model, readMore: () => true, finish: async () => model }, state, () => false, () => {}, () => observer.takeRecords());
  return { model, surface, state, observer };
}

async function written(o: Opened): Promise<string> {
  await Promise.resolve(); // the observer's records arrive as a microtask
  const text = writeMainPart(o.model, { surface: o.surface, ...o.state });
  o.observer.disconnect();
  o.surface.remove();
  parseXmlTree(text); // every result is well-formed
  return text;
}

const paragraph = (o: Opened, text: string) => Array.from(o.surface.querySelectorAll('p')).find((p) => p.textContent!.includes(text))!;
const textNode = (o: Opened, text: string) => {
  const walker = document.createTreeWalker(o.surface, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) if ((n as Text).data === text) return n as Text;
  throw new Error(`no text ${text}`);
};
function wrapIn(node: Node, tag: string, style?: string): void {
  const wrapper = document.createElement(tag);
  if (style) wrapper.setAttribute('style', style);
  node.parentNode!.insertBefore(wrapper, node);
  wrapper.append(node);
}

describe('writeMainPart', () => {
  it('writes an untouched document back character for character', async () => {
    const o = await open();
    expect(await written(o)).toBe(o.model.partText);
  });

  it('an edited paragraph keeps its start tag, pPr, run properties, link, picture, note reference, field and bookmarks', async () => {
    const o = await open();
    textNode(o, 'Hello ').data = 'Hi ';
    const out = await written(o);
    const start = o.model.partText.indexOf(P0);
    expect(out.slice(0, start)).toBe(o.model.partText.slice(0, start));
    expect(out.slice(out.indexOf(P1))).toBe(o.model.partText.slice(o.model.partText.indexOf(P1)));
    const p = out.slice(start, out.indexOf(P1));
    for (const kept of [
      '<w:p w:rsidR="00A1"><w:pPr><w:pStyle w:val="Body"/><w:jc w:val="center"/></w:pPr><w:bookmarkStart w:id="0" w:name="mark"/>',
      '<w:r><w:rPr><w:rFonts w:ascii="Arial"/><w:sz w:val="28"/></w:rPr><w:t xml:space="preserve">Hi </w:t></w:r>',
      '<w:r><w:rPr><w:b/><w:color w:val="FF0000"/></w:rPr><w:t xml:space="preserve">bold</w:t></w:r><w:bookmarkEnd w:id="0"/>',
      '<w:hyperlink r:id="rIdL"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/></w:rPr><w:t xml:space="preserve">link</w:t></w:r></w:hyperlink>',
      '<a:blip r:embed="rIdImg"/>',
      '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r>',
      '<w:instrText xml:space="preserve"> PAGE </w:instrText>',
      '<w:fldChar w:fldCharType="end"/>',
      ' tail</w:t></w:r></w:p>',
    ]) {
      expect(p).toContain(kept);
    }
  });

  it.each([
    ['bold on', 'Second', 'b', undefined, '<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">Second</w:t></w:r>'],
    ['bold off', 'bold', 'span', 'font-weight: normal', '<w:rPr><w:b w:val="0"/><w:color w:val="FF0000"/></w:rPr><w:t xml:space="preserve">bold</w:t>'],
    ['italic from the paragraph style switched off', 'Hello ', 'span', 'font-style: normal', '<w:rPr><w:rFonts w:ascii="Arial"/><w:i w:val="0"/><w:sz w:val="28"/></w:rPr>'],
    ['underline on', 'Third', 'u', undefined, '<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t xml:space="preserve">Third</w:t></w:r>'],
  ])('the user\'s formatting: %s', async (_name, text, tag, style, expected) => {
    const o = await open();
    wrapIn(textNode(o, text), tag, style);
    expect(await written(o)).toContain(expected);
  });

  it('a deleted picture goes; the rest of its paragraph stays', async () => {
    const o = await open();
    paragraph(o, 'Hello').querySelector('img, .ql-word-box')!.closest('[data-r]')!.remove();
    const out = await written(o);
    expect(out).not.toContain('rIdImg');
    expect(out).toContain('<w:footnoteReference w:id="1"/>');
  });

  it('a new paragraph split from another takes its pPr and goes right after it', async () => {
    const o = await open();
    const first = paragraph(o, 'Hello');
    const clone = first.cloneNode(false) as HTMLElement;
    clone.append(document.createTextNode('Split'));
    first.after(clone);
    const out = await written(o);
    const end = o.model.partText.indexOf(P1);
    expect(out.slice(end - 6, end + 400)).toMatch(/^<\/w:p><w:p><w:pPr><w:pStyle w:val="Body"\/><w:jc w:val="center"\/><\/w:pPr><w:r><w:rPr><w:rFonts w:ascii="Arial"\/><w:sz w:val="28"\/><\/w:rPr><w:t xml:space="preserve">Split<\/w:t><\/w:r><\/w:p><w:p><w:r><w:t>Second/);
  });

  it('deleted paragraphs and tables are cut out; a cell left without paragraphs keeps an empty one', async () => {
    const o = await open();
    paragraph(o, 'Second').remove();
    paragraph(o, 'X').remove();
    let out = await written(o);
    expect(out).not.toContain('Second');
    expect(out).toContain('<w:tc><w:tcPr></w:tcPr><w:p></w:p></w:tc>');
    const o2 = await open();
    o2.surface.querySelector('table')!.remove();
    out = await written(o2);
    expect(out).not.toContain('<w:tbl>');
    expect(out).toContain(P1 + P2);
  });

  it('a merged cell\'s hidden paragraph is never taken for deleted', async () => {
    const o = await open();
    textNode(o, 'M').data = 'M2';
    const out = await written(o);
    expect(out).toContain('<w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>');
    expect(out).toContain('M2');
  });
});

describe('a long body, edited in several hosts', () => {
  it('a paragraph new at the start of a host goes after the last block of the host before; Backspace there joins the two', async () => {
    const many = Array.from({ length: CHUNK + 10 }, (_, i) => `<w:p><w:r><w:t>p${i}</w:t></w:r></w:p>`).join('');
    const o = await open(many);
    const chunks = o.surface.querySelectorAll('.ql-word-chunk');
    expect(chunks).toHaveLength(2);
    const fresh = document.createElement('p');
    fresh.textContent = 'fresh';
    chunks[1]!.prepend(fresh);
    let out = await written(o);
    expect(out).toContain(`<w:t>p${CHUNK - 1}</w:t></w:r></w:p><w:p><w:r><w:t xml:space="preserve">fresh</w:t></w:r></w:p><w:p><w:r><w:t>p${CHUNK}</w:t>`);

    const o2 = await open(many);
    const second = o2.surface.querySelectorAll('.ql-word-chunk')[1]!.firstElementChild!;
    const selection = document.getSelection()!;
    selection.collapse(second.querySelector('span')!.firstChild!, 0);
    expect(joinAcrossChunks('Backspace', selection)).toBe(true);
    out = await written(o2);
    expect(out).toContain(`<w:t xml:space="preserve">p${CHUNK - 1}</w:t></w:r><w:r><w:t xml:space="preserve">p${CHUNK}</w:t></w:r></w:p><w:p><w:r><w:t>p${CHUNK + 1}</w:t>`);
  });
});

describe('withToggles', () => {
  it.each([
    ['', { bold: true }, '<w:rPr><w:b/></w:rPr>'],
    ['<w:rPr/>', { italic: true }, '<w:rPr><w:i/></w:rPr>'],
    ['<w:rPr><w:rFonts w:ascii="A"/><w:sz w:val="20"/></w:rPr>', { bold: true, underline: true }, '<w:rPr><w:rFonts w:ascii="A"/><w:b/><w:sz w:val="20"/><w:u w:val="single"/></w:rPr>'],
    ['<w:rPr><w:b/><w:i/></w:rPr>', { bold: false }, '<w:rPr><w:b w:val="0"/><w:i/></w:rPr>'],
    ['<w:rPr><w:u w:val="double"/><w:rPrChange w:id="1"/></w:rPr>', { underline: false }, '<w:rPr><w:u w:val="none"/><w:rPrChange w:id="1"/></w:rPr>'],
    ['<w:rPr><w:b/></w:rPr>', {}, '<w:rPr><w:b/></w:rPr>'],
  ])('%s with %o', (rPr, toggles, expected) => {
    expect(withToggles(rPr, toggles)).toBe(expected);
  });
});
