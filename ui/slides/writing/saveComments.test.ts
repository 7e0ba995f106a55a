import { readFile } from 'node:fs/promises';
import path from 'node:path';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { OoxmlPackage } from '../../ooxml';
import { readPresentation } from '../reading/readPresentation';
import { readSlideComments } from '../reading/slideComments';
import { addSlideComments, COMMENT_AUTHOR } from './saveComments';

// LibreOffice's three-slide deck, which holds no comments.
const weekly = () => readFile(path.resolve(import.meta.dirname, '../fixtures/weekly.pptx'));
const WHEN = new Date('2026-12-13T10:00:00Z');

async function withComments(bytes: Uint8Array, comments: Array<{ page: number; x: number; y: number; text: string }>) {
  const zip = await JSZip.loadAsync(bytes);
  const { slides, slidePaths } = await readPresentation(zip);
  const pkg = await OoxmlPackage.open(bytes);
  await addSlideComments(pkg, 'ppt/presentation.xml', slidePaths, slides, comments, WHEN);
  const saved = await pkg.save();
  const again = await JSZip.loadAsync(saved);
  return { saved, zip: again, read: await readSlideComments(again, slidePaths, slides) };
}

describe('saving comments into the package', () => {
  it('writes comment parts, the author list, relationships and types, keeps every other part, and reads them back', async () => {
    const original = new Uint8Array(await weekly());
    const { zip, read } = await withComments(original, [
      { page: 0, x: 0.5, y: 0.15, text: '标题再大一点 & <更醒目>' },
      { page: 2, x: 0.25, y: 0.75, text: '结尾页' },
      { page: 0, x: 1, y: 0, text: '第二条' },
    ]);
    expect(read.map((c) => [c.page, c.text])).toEqual([[0, '标题再大一点 & <更醒目>'], [0, '第二条'], [2, '结尾页']]);
    expect(read[0].x).toBeCloseTo(0.5, 3);
    expect(read[0].y).toBeCloseTo(0.15, 3);
    expect(read[2].x).toBeCloseTo(0.25, 3);

    const types = await zip.file('[Content_Types].xml')!.async('string');
    expect(types).toContain('PartName="/ppt/comments/comment1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.comments+xml"');
    expect(types).toContain('PartName="/ppt/commentAuthors.xml"');
    expect(await zip.file('ppt/_rels/presentation.xml.rels')!.async('string')).toMatch(/relationships\/commentAuthors" Target="commentAuthors.xml"/);
    expect(await zip.file('ppt/slides/_rels/slide1.xml.rels')!.async('string')).toMatch(/relationships\/comments" Target="..\/comments\/comment1.xml"/);
    const authors = await zip.file('ppt/commentAuthors.xml')!.async('string');
    expect(authors).toContain(`name="${COMMENT_AUTHOR}"`);
    expect(authors).toContain('lastIdx="3"');
    const list = await zip.file('ppt/comments/comment1.xml')!.async('string');
    expect(list).toContain('dt="2026-12-13T10:00:00.000" idx="1"');

    // Every part of the original other than content types and the two .rels is stored as it was.
    const before = await JSZip.loadAsync(original);
    const touched = new Set(['[Content_Types].xml', 'ppt/_rels/presentation.xml.rels', 'ppt/slides/_rels/slide1.xml.rels', 'ppt/slides/_rels/slide3.xml.rels']);
    for (const name of Object.keys(before.files).filter((n) => !touched.has(n) && !before.files[n].dir)) {
      expect(await zip.file(name)!.async('uint8array'), name).toEqual(await before.file(name)!.async('uint8array'));
    }
  });

  it('adds to a slide’s existing comment list and the same author, numbering on', async () => {
    const first = await withComments(new Uint8Array(await weekly()), [{ page: 1, x: 0.1, y: 0.1, text: '一' }]);
    const second = await withComments(first.saved, [{ page: 1, x: 0.9, y: 0.9, text: '二' }, { page: 1, x: 0.5, y: 0.5, text: '  ' }]);
    expect(second.read.map((c) => c.text)).toEqual(['一', '二']);
    expect(Object.keys(second.zip.files).filter((n) => n.startsWith('ppt/comments/'))).toEqual(['ppt/comments/comment1.xml']);
    const authors = await second.zip.file('ppt/commentAuthors.xml')!.async('string');
    expect(authors.match(/<p:cmAuthor /g)).toHaveLength(1);
    expect(authors).toContain('lastIdx="2"');
    expect(await second.zip.file('ppt/comments/comment1.xml')!.async('string')).toContain('idx="2"');
  });
});
