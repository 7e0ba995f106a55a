import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { DRAWINGML_NS, type Slide } from '../model';
import { readPresentation } from '../reading/readPresentation';
import { deck, para, slidePart, sp, xfrm } from '../testPackages';
import { OoxmlPackage } from '../../ooxml';
import { withEditedShape } from '../view/slideEdits';
import { saveSlideTexts } from './saveSlideTexts';
import { rewriteSlidePart } from './writeSlideTexts';

const BOX = xfrm(0, 0, 9144000, 5143500);
const DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';

/** The text of every DrawingML `t` of a part, in document order. */
function drawingTexts(xml: string): string[] {
  const doc = new DOMParser().parseFromString(xml, 'application/xml');
  return [...doc.getElementsByTagNameNS(DRAWINGML_NS, 't')].map((t) => t.textContent ?? '');
}

const threeTexts = slidePart(sp({ box: BOX, paragraphs: para(['一', '二', '三']) }));

describe('rewriting a slide part', () => {
  it.each([
    ['only the first of three rewritten', ['壹', '二', '三'], [0, 1, 2], ['壹', '二', '三']],
    ['more elements than texts: the extra keep theirs', ['壹'], [0], ['壹', '二', '三']],
    ['each text goes to its own element, wherever it is', ['叁', '壹'], [2, 0], ['壹', '二', '叁']],
    ['a text from no DrawingML element is never written', ['壹', 'x', '叁'], [0, -1, 2], ['壹', '二', '叁']],
    ['a source beyond the elements writes nothing', ['肆'], [3], ['一', '二', '三']],
    ['line breaks stay, characters XML cannot hold are dropped', ['a\nb\u0001c\uD800'], [0], ['a\nbc', '二', '三']],
  ])('%s', (_name, runs, sources, expected) => {
    expect(drawingTexts(rewriteSlidePart(threeTexts, runs, sources)!)).toEqual(expected);
  });

  it('replaces the whole content of an element that held markup', () => {
    const part = slidePart(sp({ box: BOX, paragraphs: '<a:p><a:r><a:t>旧<!-- 注 --><![CDATA[文]]></a:t></a:r></a:p>' }));
    expect(rewriteSlidePart(part, ['新'], [0])).toContain('<a:t>新</a:t>');
  });

  it('keeps the part\'s XML declaration', () => {
    expect(rewriteSlidePart(`${DECLARATION}\r\n${threeTexts}`, [], [])).toMatch(/^<\?xml version="1\.0" encoding="UTF-8" standalone="yes"\?>\n<p:sld /);
    expect(rewriteSlidePart(threeTexts, [], [])).toMatch(/^<p:sld /);
  });

  it('answers null for a part that is not well-formed XML', () => {
    expect(rewriteSlidePart('<p:sld><a:t>一</a:t>', ['二'], [0])).toBeNull();
  });
});

describe('saving the package in place', () => {
  const save = async (zip: JSZip, edit: (slides: Slide[]) => Slide[]) => {
    const bytes = await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
    const { slides, slidePaths } = await readPresentation(await JSZip.loadAsync(bytes));
    const before = slides.map((s) => s.runs.slice());
    const saved = await saveSlideTexts(await OoxmlPackage.open(bytes), edit(slides), slidePaths, before);
    return { original: await entryBytes(await JSZip.loadAsync(bytes)), saved: await entryBytes(await JSZip.loadAsync(saved)) };
  };
  const text = (entries: Map<string, Uint8Array>, name: string) => new TextDecoder().decode(entries.get(name));

  it('writes each text back into the element it was read from, past the alternate content the reading skipped', async () => {
    const alternate =
      '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="p14">' +
      sp({ box: BOX, paragraphs: para(['替代']) }) +
      '</mc:Choice><mc:Fallback>' +
      sp({ box: BOX, paragraphs: para(['后备']) }) +
      '</mc:Fallback></mc:AlternateContent>';
    const tree = sp({ box: BOX, paragraphs: para(['前']) }) + alternate + sp({ box: BOX, paragraphs: para(['后']) });
    const zip = deck([['ppt/slides/slide1.xml', slidePart(tree)]]);
    const { saved } = await save(zip, (slides) => {
      // The fallback is drawn and read; the choice is kept as it is.
      expect(slides[0].runs).toEqual(['前', '后备', '后']);
      return [{ ...slides[0], runs: ['新前', '新后备', '新后'] }];
    });
    expect(drawingTexts(text(saved, 'ppt/slides/slide1.xml'))).toEqual(['新前', '替代', '新后备', '新后']);
  });

  it('changes only the edited elements of the edited part and keeps every other entry byte for byte', async () => {
    const broken = new Uint8Array([0x3c, 0x70, 0x3a, 0x73, 0x6c, 0x64, 0x3e, 0xff, 0xfe]); // "<p:sld>" and bytes that are not UTF-8
    const zip = deck(
      [
        ['ppt/slides/slide1.xml', `${DECLARATION}\n${threeTexts}`],
        ['ppt/slides/slide2.xml', threeTexts],
      ],
      { 'ppt/slides/slide3.xml': broken, 'ppt/media/image1.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 1, 2]) },
    );
    const { original, saved } = await save(zip, (slides) => slides.map((s, i): Slide => (i === 0 ? { ...s, runs: ['壹 & <b>', ...s.runs.slice(1)] } : s)));
    expect([...saved.keys()]).toEqual([...original.keys()]);
    expect(text(saved, 'ppt/slides/slide1.xml')).toBe(text(original, 'ppt/slides/slide1.xml').replace('<a:t>一</a:t>', '<a:t>壹 &amp; &lt;b&gt;</a:t>'));
    for (const [name, content] of original) {
      if (name !== 'ppt/slides/slide1.xml') expect(saved.get(name), name).toEqual(content);
    }
  });

  it('rewrites an element written empty, and skips slides read from no part', async () => {
    const zip = deck([['ppt/slides/slide1.xml', slidePart(sp({ box: BOX, paragraphs: '<a:p><a:r><a:t/></a:r></a:p>' }))]]);
    const { saved } = await save(zip, (slides) => [{ ...slides[0], runs: ['填'] }, { ...slides[0], runs: ['无'] }]);
    expect(drawingTexts(text(saved, 'ppt/slides/slide1.xml'))).toEqual(['填']);
  });

  it('writes a text body anew when editing split a paragraph, keeping the paragraph and run properties', async () => {
    const paragraphs = para([['一', '<a:rPr sz="2400" b="1"/>']], '<a:pPr algn="ctr"/>') + para(['二']);
    const zip = deck([['ppt/slides/slide1.xml', slidePart(sp({ box: BOX, paragraphs }))]]);
    const { saved } = await save(zip, (slides) => withEditedShape(slides, 0, 0, [[{ run: 0, text: '一上' }], [{ run: 0, text: '一下' }], [{ run: 1, text: '二' }]]));
    const part = text(saved, 'ppt/slides/slide1.xml');
    expect(drawingTexts(part)).toEqual(['一上', '一下', '二']);
    const doc = new DOMParser().parseFromString(part, 'application/xml');
    const ps = [...doc.getElementsByTagNameNS(DRAWINGML_NS, 'p')];
    expect(ps.map((p) => p.getElementsByTagNameNS(DRAWINGML_NS, 'pPr')[0]?.getAttribute('algn') ?? null)).toEqual(['ctr', 'ctr', null]);
    expect(ps.map((p) => p.getElementsByTagNameNS(DRAWINGML_NS, 'rPr')[0]?.getAttribute('sz') ?? null)).toEqual(['2400', '2400', null]);
  });
});

async function entryBytes(zip: JSZip): Promise<Map<string, Uint8Array>> {
  const out = new Map<string, Uint8Array>();
  for (const entry of Object.values(zip.files)) if (!entry.dir) out.set(entry.name, await entry.async('uint8array'));
  return out;
}
