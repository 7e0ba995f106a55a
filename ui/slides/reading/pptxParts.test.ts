import { describe, expect, it, vi } from 'vitest';
import { loadThemeColors, readColor } from './colors';
import { readBackground, readFill } from './fills';
import { readMediaDataUrl } from './media';
import { createContext, type PptxContext } from './pptxContext';
import { readRelationships, resolveTarget } from './relationships';
import { NAMESPACES, packageOf, rels } from '../testPackages';
import { parseXml } from './xml';

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47]);
const PNG_BASE64 = 'iVBORw==';

function element(xml: string): Element {
  return parseXml(`<root ${NAMESPACES}>${xml}</root>`).documentElement.firstElementChild!;
}

function contextOf(files: Record<string, string | Uint8Array>): PptxContext {
  return createContext(packageOf(files), 12192000, 6858000);
}

describe('relationships', () => {
  it.each([
    ['ppt/slides', '../slideLayouts/slideLayout2.xml', 'ppt/slideLayouts/slideLayout2.xml'],
    ['ppt/slides', '/ppt/media/image1.png', 'ppt/media/image1.png'],
    ['ppt/slides', 'https://example.com/a.png', 'https://example.com/a.png'],
    ['ppt/slides', './../../x//y/./z.xml', 'x/y/z.xml'],
    ['ppt', '../../../escape.xml', 'escape.xml'],
    ['', 'ppt/presentation.xml', 'ppt/presentation.xml'],
  ])('from %s, %s resolves to %s', (folder, target, expected) => {
    expect(resolveTarget(folder, target)).toBe(expected);
  });

  it('reads the part beside _rels, keeps the first target of a type and the last of an id', async () => {
    const zip = packageOf({
      'ppt/slides/_rels/slide3.xml.rels': rels(
        ['rId1', 'image', '../media/a.png'],
        ['rId2', 'image', '/ppt/media/b.png'],
        ['rId1', 'slideLayout', '../slideLayouts/slideLayout2.xml'],
      ),
    });
    const { byId, byType } = await readRelationships(zip, 'ppt/slides/slide3.xml');
    expect(Object.fromEntries(byId)).toEqual({ rId1: 'ppt/slideLayouts/slideLayout2.xml', rId2: 'ppt/media/b.png' });
    expect(Object.fromEntries(byType)).toEqual({ image: 'ppt/media/a.png', slideLayout: 'ppt/slideLayouts/slideLayout2.xml' });
  });

  it.each([['missing', {}], ['empty', { 'ppt/slides/_rels/slide1.xml.rels': '' }], ['broken', { 'ppt/slides/_rels/slide1.xml.rels': '<Relationships><' }]])(
    'a %s relationship part reads as none',
    async (_name, files) => {
      const { byId, byType } = await readRelationships(packageOf(files), 'ppt/slides/slide1.xml');
      expect(byId.size + byType.size).toBe(0);
    },
  );
});

describe('media', () => {
  it('names the media type after the extension as written, lower-cased', async () => {
    const ctx = contextOf({ 'ppt/media/photo.JPG': PNG, 'ppt/media/raw': PNG, 'ppt/media/dot.': PNG });
    expect(await readMediaDataUrl(ctx, 'ppt/media/photo.JPG')).toBe(`data:image/jpg;base64,${PNG_BASE64}`);
    expect(await readMediaDataUrl(ctx, 'ppt/media/dot.')).toBe(`data:image/png;base64,${PNG_BASE64}`);
    expect(await readMediaDataUrl(ctx, 'ppt/media/raw')).toBe(`data:image/ppt/media/raw;base64,${PNG_BASE64}`);
    expect(await readMediaDataUrl(ctx, 'ppt/media/missing.png')).toBe('');
  });

  it('encodes parts larger than one encoding chunk whole', async () => {
    const bytes = Uint8Array.from({ length: 70001 }, (_, i) => (i * 7919) & 255);
    const ctx = contextOf({ 'ppt/media/big.png': bytes });
    expect(await readMediaDataUrl(ctx, 'ppt/media/big.png')).toBe(`data:image/png;base64,${Buffer.from(bytes).toString('base64')}`);
  });

  it('reads each part once, even when asked again before the first read ends', async () => {
    const ctx = contextOf({ 'ppt/media/image1.png': PNG });
    const read = vi.spyOn(ctx.zip.file('ppt/media/image1.png')!, 'async');
    const [a, b] = await Promise.all([readMediaDataUrl(ctx, 'ppt/media/image1.png'), readMediaDataUrl(ctx, 'ppt/media/image1.png')]);
    expect(await readMediaDataUrl(ctx, 'ppt/media/image1.png')).toBe(a);
    expect(b).toBe(a);
    expect(read).toHaveBeenCalledTimes(1);
  });
});

const MASTER = `<p:sldMaster ${NAMESPACES}><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1"/></p:sldMaster>`;
const THEME =
  `<a:theme ${NAMESPACES}><a:themeElements><a:clrScheme name="t">` +
  '<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:srgbClr val="fefefe"/></a:lt1>' +
  '<a:accent1><a:srgbClr val="4472c4"/></a:accent1></a:clrScheme></a:themeElements></a:theme>';

async function themedContext(): Promise<PptxContext> {
  const ctx = contextOf({
    'ppt/slideMasters/slideMaster1.xml': MASTER,
    'ppt/slideMasters/_rels/slideMaster1.xml.rels': rels(['rId9', 'theme', '../theme/theme1.xml']),
    'ppt/theme/theme1.xml': THEME,
  });
  await loadThemeColors(ctx, 'ppt/slideMasters/slideMaster1.xml');
  return ctx;
}

describe('colours', () => {
  it('loads each master\'s colour map and scheme once, and reads colours against the current one', async () => {
    const ctx = await themedContext();
    expect(Object.fromEntries(ctx.themeMap!)).toEqual({ dk1: '000000', lt1: 'FEFEFE', accent1: '4472C4' });
    expect(ctx.clrMap!.get('tx1')).toBe('dk1');
    const first = ctx.theme;
    await loadThemeColors(ctx, 'ppt/slideMasters/other.xml');
    expect(ctx.themeMap!.get('lt1')).toBeUndefined();
    await loadThemeColors(ctx, 'ppt/slideMasters/slideMaster1.xml');
    expect(ctx.theme).toBe(first);
  });

  it.each([
    ['<a:srgbClr val="ff0000"/>', '#FF0000', '#FF0000'],
    ['<a:sysClr val="windowText" lastClr="000000"/>', '#000000', '#000000'],
    ['<a:schemeClr val="tx1"/>', '#000000', '#1A2233'],
    ['<a:schemeClr val="bg1"><a:lumMod val="50000"/></a:schemeClr>', '#7F7F7F', '#808080'],
    ['<a:schemeClr val="accent1"><a:lumMod val="60000"/><a:lumOff val="40000"/></a:schemeClr>', '#8FAADC', null],
    ['<a:srgbClr val="000000"><a:tint val="50000"/></a:srgbClr>', '#808080', '#808080'],
    ['<a:srgbClr val="FFFFFF"><a:shade val="50000"/><a:alpha val="20000"/></a:srgbClr>', '#808080', '#808080'],
    ['<a:schemeClr val="accent1"/>', '#4472C4', null],
    ['<a:schemeClr val="constructor"/>', null, null],
    ['<a:srgbClr val=""/><a:schemeClr val="accent1"/>', '#4472C4', null],
    ['<a:prstClr val="red"/>', '#FF0000', '#FF0000'],
    ['', null, null],
  ])('%s gives %s with the theme and %s without', async (inner, themed, plain) => {
    const fill = element(`<a:solidFill>${inner}</a:solidFill>`);
    expect(readColor(await themedContext(), fill)).toBe(themed);
    expect(readColor(contextOf({}), fill)).toBe(plain);
  });
});

describe('fills', () => {
  const byId = new Map([['rImg', 'ppt/media/image1.png'], ['rGone', 'ppt/media/gone.png']]);
  it.each([
    ['<a:solidFill><a:srgbClr val="00ff00"/></a:solidFill>', { fill: '#00FF00', img: null }],
    ['<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="112233"/></a:gs><a:gs pos="1"><a:srgbClr val="445566"/></a:gs></a:gsLst></a:gradFill>', { fill: '#112233', img: null }],
    ['<a:blipFill><a:blip r:embed="rImg"/></a:blipFill>', { fill: null, img: `data:image/png;base64,${PNG_BASE64}` }],
    ['<a:blipFill><a:blip r:embed="rGone"/></a:blipFill>', { fill: null, img: '' }],
    ['<a:blipFill><a:blip r:embed="rUnknown"/></a:blipFill>', { fill: null, img: null }],
    ['<a:noFill/><a:solidFill><a:srgbClr val="00ff00"/></a:solidFill>', { fill: null, img: null }],
    ['<a:pattFill/><a:ln><a:solidFill><a:srgbClr val="00ff00"/></a:solidFill></a:ln>', { fill: null, img: null }],
  ])('%s', async (children, expected) => {
    const ctx = contextOf({ 'ppt/media/image1.png': PNG });
    expect(await readFill(ctx, element(`<p:spPr>${children}</p:spPr>`), byId)).toEqual(expected);
  });
});

describe('backgrounds', () => {
  const slideWith = (bg: string) => `<p:sld ${NAMESPACES}><p:cSld>${bg}<p:spTree/></p:cSld></p:sld>`;
  it.each([
    ['a picture before a colour', '<p:bg><p:bgPr><a:solidFill><a:srgbClr val="ff0000"/></a:solidFill><a:blipFill><a:blip r:embed="rImg"/></a:blipFill></p:bgPr></p:bg>', { img: `data:image/png;base64,${PNG_BASE64}` }],
    ['a missing picture part as an empty picture', '<p:bg><p:bgPr><a:blipFill><a:blip r:embed="rGone"/></a:blipFill><a:solidFill><a:srgbClr val="ff0000"/></a:solidFill></p:bgPr></p:bg>', { img: '' }],
    ['a solid colour', '<p:bg><p:bgPr><a:solidFill><a:srgbClr val="ff0000"/></a:solidFill></p:bgPr></p:bg>', { color: '#FF0000' }],
    ['the first gradient stop', '<p:bg><p:bgPr><a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="0000ff"/></a:gs></a:gsLst></a:gradFill></p:bgPr></p:bg>', { color: '#0000FF' }],
    ['a style reference by its colour', '<p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg>', { color: '#FFFFFF' }],
    ['an unresolved colour as none', '<p:bg><p:bgRef idx="1001"><a:schemeClr val="accent1"/></p:bgRef></p:bg>', null],
    ['no background as none', '', null],
  ])('reads %s', async (_name, bg, expected) => {
    const ctx = contextOf({
      'ppt/slides/slide1.xml': slideWith(bg),
      'ppt/slides/_rels/slide1.xml.rels': rels(['rImg', 'image', '../media/image1.png'], ['rGone', 'image', '../media/gone.png']),
      'ppt/media/image1.png': PNG,
    });
    expect(await readBackground(ctx, 'ppt/slides/slide1.xml')).toEqual(expected);
  });
});
