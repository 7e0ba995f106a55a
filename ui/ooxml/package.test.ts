import { readFileSync } from 'node:fs';
import path from 'node:path';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { buildZip, CONTENT_TYPES, PACKAGE_RELS } from './fixtures/buildZip';
import { OoxmlPackage } from './package';
import { PackageError } from './packageError';
import { readZip } from './zipArchive';

const libreOffice = new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures/libreoffice.docx')));
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const MAIN_TYPE = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml';

function recordsByName(bytes: Uint8Array): Map<string, Uint8Array> {
  return new Map(readZip(bytes).entries.map((entry) => [entry.name, entry.record]));
}

describe('a package written by LibreOffice', () => {
  it('reads parts, types and relationships, and saves unchanged as the very same bytes', async () => {
    const pkg = await OoxmlPackage.open(libreOffice);
    expect(pkg.paths[0]).toBe('_rels/.rels');
    expect(pkg.paths.at(-1)).toBe('[Content_Types].xml');
    expect(await pkg.mainDocumentPath()).toBe('word/document.xml');
    expect(pkg.contentType('/word/document.xml')).toBe(MAIN_TYPE);
    expect(pkg.contentType('WORD/STYLES.XML')).toBe('application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml');
    expect(pkg.contentType('word/media/image9.PNG')).toBe('image/png');
    const relationships = await pkg.relationships('word/document.xml');
    expect(relationships.find((r) => r.id === 'rId1')).toMatchObject({ path: 'word/styles.xml' });
    const link = relationships.find((r) => r.targetMode === 'External')!;
    expect(link.target).toMatch(/^https:\/\/example\.org\//);
    expect(link.path).toBeUndefined();
    expect((await pkg.xml('word/document.xml')).documentElement.localName).toBe('document');
    expect(await pkg.save()).toEqual(libreOffice);
  });

  it('replaces one part and keeps every other record byte for byte', async () => {
    const pkg = await OoxmlPackage.open(libreOffice);
    const edited = (await pkg.text('word/document.xml')).replace('第一段', '改过的段落');
    pkg.replace('word/document.xml', edited);
    expect(pkg.isChanged('word/document.xml')).toBe(true);
    expect(pkg.isChanged('word/styles.xml')).toBe(false);
    const saved = await pkg.save();

    const before = recordsByName(libreOffice);
    const after = recordsByName(saved);
    expect([...after.keys()]).toEqual([...before.keys()]);
    for (const [name, record] of before) {
      if (name !== 'word/document.xml') expect(after.get(name), name).toEqual(record);
    }
    const reopened = await OoxmlPackage.open(saved);
    expect(await reopened.text('word/document.xml')).toBe(edited);
    expect(await (await JSZip.loadAsync(saved)).file('word/document.xml')!.async('string')).toBe(edited);
  });

  it('adds a part with its relationship and content type', async () => {
    const pkg = await OoxmlPackage.open(libreOffice);
    const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);
    pkg.add('word/media/image1.png', png, 'image/png');
    pkg.add('word/comments.xml', '<w:comments/>', 'application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml');
    const [imageId, commentsId] = await Promise.all([
      pkg.addRelationship('word/document.xml', `${REL}/image`, 'media/image1.png'),
      pkg.addRelationship('/word/document.xml', `${REL}/comments`, 'comments.xml'),
    ]);
    // A part without relationships gets a .rels part of its own.
    const headerLink = await pkg.addRelationship('word/styles.xml', `${REL}/hyperlink`, 'https://example.org/?a=1&b=2', true);
    expect([imageId, commentsId, headerLink]).toEqual(['rId5', 'rId6', 'rId1']);

    const reopened = await OoxmlPackage.open(await pkg.save());
    expect(reopened.paths.slice(-3)).toEqual(['word/media/image1.png', 'word/comments.xml', 'word/_rels/styles.xml.rels']);
    expect(await reopened.bytes('word/media/image1.png')).toEqual(png);
    expect(await reopened.relatedPath('word/document.xml', imageId)).toBe('word/media/image1.png');
    expect(await reopened.relatedPath('word/document.xml', commentsId)).toBe('word/comments.xml');
    expect(await reopened.relationships('word/styles.xml')).toEqual([
      { id: 'rId1', type: `${REL}/hyperlink`, target: 'https://example.org/?a=1&b=2', targetMode: 'External' },
    ]);
    expect(reopened.contentType('word/comments.xml')).toMatch(/comments\+xml$/);
    const types = await reopened.text('[Content_Types].xml');
    // png and rels are covered by their Defaults; only the comments part needs an Override.
    expect(types.match(/<Override /g)).toHaveLength(9);
    expect(types).toContain('<Override PartName="/word/comments.xml"');
    expect((await reopened.xml('[Content_Types].xml')).documentElement.localName).toBe('Types');
  });

  it('removes a part with its Override and its relationships part', async () => {
    const pkg = await OoxmlPackage.open(libreOffice);
    pkg.remove('word/document.xml');
    pkg.add('word/scratch.xml', '<a/>', 'application/x-scratch+xml');
    pkg.remove('word/scratch.xml');
    expect(pkg.has('word/document.xml')).toBe(false);
    expect(pkg.has('word/_rels/document.xml.rels')).toBe(false);
    expect(pkg.isChanged('word/document.xml')).toBe(true);
    const reopened = await OoxmlPackage.open(await pkg.save());
    expect(reopened.paths).not.toContain('word/document.xml');
    expect(reopened.paths).not.toContain('word/_rels/document.xml.rels');
    expect(reopened.paths).not.toContain('word/scratch.xml');
    // The package relationship to the removed document goes too; the others stay as they were.
    expect((await reopened.relationships('')).map((r) => r.target)).toEqual(['docProps/core.xml', 'docProps/app.xml']);
    expect(await reopened.mainDocumentPath()).toBeUndefined();
    const types = await reopened.text('[Content_Types].xml');
    expect(types).not.toContain('/word/document.xml');
    expect(types).not.toContain('scratch');
    expect(types).toContain('/word/styles.xml');
  });
});

describe('relationship targets', () => {
  const rels =
    '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
    '<Relationship Id="relative" Type="t" Target="slideLayouts/slideLayout1.xml"/>' +
    '<Relationship Id="absolute" Type="t" Target="/ppt/charts/chart1.xml"/>' +
    '<Relationship Id="parent" Type="t" Target="../media/image%201.png"/>' +
    '<Relationship Id="dots" Type="t" Target="./../../../media/./a.png"/>' +
    '<Relationship Id="encoded" Type="t" Target="media/%E5%9B%BE.png"/>' +
    '<Relationship Id="badEscape" Type="t" Target="media/100%.png"/>' +
    '<Relationship Id="caseDiffers" Type="t" Target="SlideLayouts/SLIDELAYOUT1.XML"/>' +
    '<Relationship Id="fragment" Type="t" Target="notes.xml#part"/>' +
    '<Relationship Id="external" Type="t" Target="https://example.org/x.png" TargetMode="External"/>' +
    '<Relationship Id="uri" Type="t" Target="mailto:someone@example.org"/>' +
    '<Relationship Id="entities" Type="t" Target="a&amp;b.xml"/>' +
    '</Relationships>';
  const cases: Array<[string, string | undefined]> = [
    ['relative', 'ppt/slides/slideLayouts/slideLayout1.xml'],
    ['absolute', 'ppt/charts/chart1.xml'],
    ['parent', 'ppt/media/image 1.png'],
    ['dots', 'media/a.png'],
    ['encoded', 'ppt/slides/media/图.png'],
    ['badEscape', 'ppt/slides/media/100%.png'],
    ['caseDiffers', 'ppt/slides/slideLayouts/slideLayout1.xml'],
    ['fragment', 'ppt/slides/notes.xml'],
    ['external', undefined],
    ['uri', undefined],
    ['entities', 'ppt/slides/a&b.xml'],
  ];
  it.each(cases)('%s resolves to %s', async (id, expected) => {
    const { bytes } = buildZip([
      { name: '[Content_Types].xml', data: CONTENT_TYPES },
      { name: 'ppt/slides/_rels/slide1.xml.rels', data: rels, deflate: true },
      { name: 'ppt/slides/slideLayouts/slideLayout1.xml', data: '<a/>' },
    ]);
    const pkg = await OoxmlPackage.open(bytes);
    expect(await pkg.relatedPath('ppt/slides/slide1.xml', id)).toBe(expected);
  });
});

describe('reading parts', () => {
  async function packageWith(name: string, data: string | Uint8Array) {
    return OoxmlPackage.open(
      buildZip([
        { name: '[Content_Types].xml', data: CONTENT_TYPES },
        { name: '_rels/.rels', data: PACKAGE_RELS },
        { name, data, deflate: true },
      ]).bytes,
    );
  }

  it('finds parts without regard to case but keeps their stored names', async () => {
    const pkg = await packageWith('Word/Document.xml', '<w:document/>');
    expect(await pkg.mainDocumentPath()).toBe('Word/Document.xml');
    expect(pkg.has('word/document.xml')).toBe(true);
    expect(await pkg.text('/WORD/DOCUMENT.XML')).toBe('<w:document/>');
    expect(pkg.contentType('word/document.xml')).toBe(MAIN_TYPE);
  });

  it('decodes UTF-8 and UTF-16 with their byte-order marks', async () => {
    const utf8 = await packageWith('a.xml', new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode('<a>中</a>')]));
    expect(await utf8.text('a.xml')).toBe('<a>中</a>');
    const utf16 = await packageWith('a.xml', new Uint8Array([0xff, 0xfe, ...[...'<a>中</a>'].flatMap((c) => [c.charCodeAt(0) & 0xff, c.charCodeAt(0) >> 8])]));
    expect(await utf16.text('a.xml')).toBe('<a>中</a>');
  });

  it.each([
    ['malformed', '<a><b></a>', /not well-formed/],
    ['a DTD', '<?xml version="1.0"?><!-- c --><?pi x?>\n<!DOCTYPE a [<!ENTITY x "xx">]><a>&x;</a>', /DTD/],
  ])('refuses %s XML with the user text', async (_, text, detail) => {
    const pkg = await packageWith('a.xml', text);
    const failure = await pkg.xml('a.xml').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(PackageError);
    expect((failure as PackageError).message).toBe('文件已损坏或不完整');
    expect((failure as PackageError).detail).toMatch(detail);
  });

  it('fails on a missing part and on a .rels part that is not XML', async () => {
    const pkg = await packageWith('word/_rels/document.xml.rels', '<Relationships><Relationship Id="x" Target="a"');
    await expect(pkg.bytes('word/nothing.xml')).rejects.toBeInstanceOf(PackageError);
    await expect(pkg.relationships('word/document.xml')).rejects.toBeInstanceOf(PackageError);
  });
});
