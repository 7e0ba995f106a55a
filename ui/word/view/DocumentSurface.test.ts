import { expect, it } from 'vitest';
import { readDocx } from '../reading/readDocx';
import { buildPackage } from '../testPackage';
import { buildDocument, type SurfaceState } from './DocumentSurface';

const para = (text: string, pPr = '') => `<w:p>${pPr ? `<w:pPr>${pPr}</w:pPr>` : ''}<w:r><w:t>${text}</w:t></w:r></w:p>`;

it('shows a section in columns in an editing host of its own, in its columns', async () => {
  const twoColumns = '<w:sectPr><w:type w:val="continuous"/><w:cols w:num="2" w:space="720" w:sep="1"/></w:sectPr>';
  const oneColumn = '<w:sectPr><w:type w:val="continuous"/></w:sectPr>';
  const body = para('标题', oneColumn) + para('左栏') + para('右栏', twoColumns) + para('结尾');
  const model = await readDocx(await buildPackage({ body }));
  const make = () => document.createElement('div');
  const surface = make();
  const state: SurfaceState = { registry: [], renderedParagraphs: new Set(), renderedTables: new Set(), dirty: new Set() };
  await buildDocument({ page: make(), header: make(), surface, notes: make(), footer: make() }, { model, readMore: () => true, finish: async () => model }, state, () => false, () => {}, () => {});
  const chunks = Array.from(surface.children) as HTMLElement[];
  expect(chunks.map((c) => [c.textContent, c.style.columnCount, c.getAttribute('contenteditable')])).toEqual([
    ['标题', '', 'true'],
    ['左栏右栏', '2', 'true'],
    ['结尾', '', 'true'],
  ]);
  expect(chunks[1]!.style.columnGap).toBe('48px');
});
