import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { DRAWINGML_NS, type Slide } from '../model';
import { readPresentation } from '../reading/readPresentation';
import { deck, para, slidePart, sp, xfrm } from '../testPackages';
import { packWithSlideTexts, rewriteSlidePart } from './writeSlideTexts';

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

describe('saving the package', () => {
  it('writes each text back into the element it was read from, past the alternate content the reading skipped', async () => {
    const alternate =
      '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="p14">' +
      sp({ box: BOX, paragraphs: para(['替代']) }) +
      '</mc:Choice><mc:Fallback>' +
      sp({ box: BOX, paragraphs: para(['后备']) }) +
      '</mc:Fallback></mc:AlternateContent>';
    const tree = sp({ box: BOX, paragraphs: para(['前']) }) + alternate + sp({ box: BOX, paragraphs: para(['后']) });
    const zip = deck([['ppt/slides/slide1.xml', slidePart(tree)]]);
    const { slides, slidePaths } = await readPresentation(zip);
    // The fallback is drawn and read; the choice is kept as it is.
    expect(slides[0].runs).toEqual(['前', '后备', '后']);

    const rewritten = [{ ...slides[0], runs: ['新前', '新后备', '新后'] }];
    const saved = await JSZip.loadAsync(await packWithSlideTexts(zip, rewritten, slidePaths));
    expect(drawingTexts(await saved.file('ppt/slides/slide1.xml')!.async('string'))).toEqual(['新前', '替代', '新后备', '新后']);
  });

  it('stores every entry, keeps the others byte for byte and leaves a part that does not parse as it was', async () => {
    const broken = new Uint8Array([0x3c, 0x70, 0x3a, 0x73, 0x6c, 0x64, 0x3e, 0xff, 0xfe]); // "<p:sld>" and bytes that are not UTF-8
    const zip = deck(
      [
        ['ppt/slides/slide1.xml', `${DECLARATION}\n${threeTexts}`],
        ['ppt/slides/slide2.xml', threeTexts],
      ],
      { 'ppt/slides/slide3.xml': broken, 'ppt/media/image1.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 1, 2]) },
    );
    const original = await JSZip.loadAsync(await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' }));
    const before = await entryBytes(original);
    const { slides, slidePaths } = await readPresentation(original);
    expect(slidePaths).toEqual(['ppt/slides/slide1.xml', 'ppt/slides/slide2.xml', 'ppt/slides/slide3.xml']);

    const edited = slides.map((s, i): Slide => (i === 0 ? { ...s, runs: ['壹', ...s.runs.slice(1)] } : s));
    const bytes = await packWithSlideTexts(original, edited, slidePaths);

    expect(compressionMethods(bytes).every((method) => method === 0)).toBe(true);
    const after = await entryBytes(await JSZip.loadAsync(bytes));
    expect([...after.keys()]).toEqual([...before.keys()]);
    const text = (name: string) => new TextDecoder().decode(after.get(name));
    expect(drawingTexts(text('ppt/slides/slide1.xml'))).toEqual(['壹', '二', '三']);
    expect(drawingTexts(text('ppt/slides/slide2.xml'))).toEqual(['一', '二', '三']);
    for (const [name, content] of before) {
      if (name === 'ppt/slides/slide1.xml' || name === 'ppt/slides/slide2.xml') continue;
      expect(after.get(name), name).toEqual(content);
    }
  });

  it('skips slides read from no part and parts no longer in the package, still writing the rest', async () => {
    const zip = deck([['ppt/slides/slide1.xml', threeTexts]]);
    const slide: Slide = { W: 1, H: 1, bgColor: '#fff', bgImg: '', shapes: [], runs: ['壹'], runSources: [0] };
    const bytes = await packWithSlideTexts(zip, [slide, slide, slide], ['ppt/slides/gone.xml']);
    const saved = await JSZip.loadAsync(bytes);
    expect(saved.file('ppt/slides/gone.xml')).toBeNull();
    expect(drawingTexts(await saved.file('ppt/slides/slide1.xml')!.async('string'))).toEqual(['一', '二', '三']);
  });
});

async function entryBytes(zip: JSZip): Promise<Map<string, Uint8Array>> {
  const out = new Map<string, Uint8Array>();
  for (const entry of Object.values(zip.files)) if (!entry.dir) out.set(entry.name, await entry.async('uint8array'));
  return out;
}

/** The compression method of every entry, from the package's central directory. */
function compressionMethods(bytes: Uint8Array): number[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const methods: number[] = [];
  for (let at = 0; at + 46 <= bytes.length; at++) {
    if (view.getUint32(at, true) === 0x02014b50) methods.push(view.getUint16(at + 10, true));
  }
  return methods;
}
