import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { convertDocx } from './convertDocx';
import { buildDocTable, DOC_CELL_STYLE, DOC_TABLE_STYLE } from './docBlocks';
import {
  DROPPED_NOTICE,
  LEGACY_NOTICE,
  readWordFile,
  showWordContent,
  type WordContent,
  type WordReaders,
} from './loadWordFile';
import { PICTURE_NOTICE_STYLE, PICTURE_NOTICE_TEXT } from './pictureFallback';
import { sanitizeDocxHtml } from './sanitizeHtml';

function fixture(name: string): ArrayBuffer {
  // Copied into an array of the test's own realm: the converter checks the buffer's type.
  return new Uint8Array(readFileSync(path.join(import.meta.dirname, 'fixtures', name))).buffer;
}

const OLE_SIGNATURE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const compoundBytes = () => Uint8Array.from([...OLE_SIGNATURE, 1, 2, 3]).buffer;

function readers(overrides: Partial<WordReaders> = {}): WordReaders {
  return {
    readLegacy: vi.fn(async () => [{ type: 'p' as const, text: 'legacy' }]),
    convert: vi.fn(async () => ({ html: '<p>package</p>', dropped: false })),
    ...overrides,
  };
}

describe('readWordFile', () => {
  it('chooses the reader by content, and hands each a copy of the bytes', async () => {
    const legacy = readers({
      readLegacy: async (bytes) => {
        new Uint8Array(bytes).fill(0);
        return [];
      },
    });
    const original = compoundBytes();
    expect(await readWordFile(original, legacy)).toEqual({ kind: 'blocks', blocks: [] });
    expect(new Uint8Array(original)[0]).toBe(0xd0);

    const pkg = readers();
    expect(await readWordFile(fixture('report.docx'), pkg)).toEqual({ kind: 'html', html: '<p>package</p>', dropped: false });
    expect(pkg.readLegacy).not.toHaveBeenCalled();
    expect(await readWordFile(new ArrayBuffer(0), pkg)).toMatchObject({ kind: 'html' });
  });

  it.each<[string, ArrayBuffer, Partial<WordReaders>, string]>([
    [
      'legacy reader failure',
      compoundBytes(),
      { readLegacy: async () => Promise.reject(new Error('缺少 WordDocument 流')) },
      '解析失败：旧版 Word 97-2003 二进制格式（.doc）读取失败（缺少 WordDocument 流）。请用 Word/WPS 打开后「另存为 .docx」再打开。',
    ],
    [
      'converter failure',
      new TextEncoder().encode('plain text').buffer as ArrayBuffer,
      { convert: async () => Promise.reject(new Error('Could not find file in options')) },
      '解析失败：Could not find file in options',
    ],
  ])('%s becomes the failure notice', async (_name, bytes, overrides, notice) => {
    expect(await readWordFile(bytes, readers(overrides))).toEqual({ kind: 'failed', notice });
  });

  it('reports the real converter failing on bytes that are not a package', async () => {
    const content = await readWordFile(new TextEncoder().encode('not a zip').buffer as ArrayBuffer, {
      ...readers(),
      convert: convertDocx,
    });
    expect(content.kind).toBe('failed');
    expect((content as { notice: string }).notice).toMatch(/^解析失败：.+/);
  });
});

describe('convertDocx on LibreOffice documents', () => {
  it('keeps headings, the table, the link and the footnote, and reports what it left out', async () => {
    const { html, dropped } = await convertDocx(fixture('report.docx'));
    const surface = document.createElement('div');
    surface.innerHTML = html;
    expect(surface.querySelector('h1')?.textContent).toBe('季度工作报告');
    expect(surface.querySelector('h2')?.textContent).toBe('结论');
    expect(Array.from(surface.querySelectorAll('td'), (td) => td.textContent)).toEqual(['项目', '数量', '苹果', '']);
    expect(surface.querySelector('a[href="https://example.org/"]')?.textContent).toBe('示例网站');
    expect(surface.textContent).toContain('脚注：数据来自内部统计。');
    expect(dropped).toBe(true);
  });

  it('keeps an embedded vector picture as a data source', async () => {
    const { html } = await convertDocx(fixture('picture.docx'));
    const surface = document.createElement('div');
    surface.innerHTML = html;
    expect(surface.querySelector('img')?.getAttribute('src')).toMatch(/^data:image\//);
    expect(surface.textContent).toBe('图片前的文字。图片后的文字。');
  });
});

describe('sanitizeDocxHtml', () => {
  it.each([
    ['<p>a<script>alert(1)</script></p>', '<p>a</p>'],
    ['<p onclick="x()">a</p><img src="data:image/png;base64,AA" onerror="x()">', '<p>a</p><img src="data:image/png;base64,AA">'],
    ['<a href="javascript:alert(1)">x</a><a href="https://e.org/">y</a>', '<a>x</a><a href="https://e.org/">y</a>'],
    ['<img src="https://tracker.example/p.png"><img src="file:///etc/passwd">', '<img><img>'],
    ['<iframe src="https://e.org"></iframe><style>body{display:none}</style><p>k</p>', '<p>k</p>'],
    [
      '<h1>t</h1><table><tbody><tr><td><p>c</p></td></tr></tbody></table><ol><li id="n1"><p>n</p></li></ol>',
      '<h1>t</h1><table><tbody><tr><td><p>c</p></td></tr></tbody></table><ol><li id="n1"><p>n</p></li></ol>',
    ],
  ])('%s', (dirty, clean) => {
    expect(sanitizeDocxHtml(dirty)).toBe(clean);
  });
});

describe('showWordContent', () => {
  function surfaceWith(html: string): HTMLElement {
    const surface = document.createElement('div');
    surface.innerHTML = html;
    return surface;
  }

  it('shows legacy blocks as paragraphs and tables with the legacy notice', () => {
    const surface = surfaceWith('<p>old</p>');
    const content: WordContent = {
      kind: 'blocks',
      blocks: [
        { type: 'p', text: '第一段' },
        { type: 'table', rows: [['a', ''], ['<b>x</b>', 'd']] },
        { type: 'p', text: '' },
      ],
    };
    expect(showWordContent(surface, content)).toBe(LEGACY_NOTICE);
    expect(surface.innerHTML).toBe(
      `<p>第一段</p><table style="${DOC_TABLE_STYLE}"><tr>` +
        `<td style="${DOC_CELL_STYLE}">a</td><td style="${DOC_CELL_STYLE}"> </td></tr><tr>` +
        `<td style="${DOC_CELL_STYLE}">&lt;b&gt;x&lt;/b&gt;</td><td style="${DOC_CELL_STYLE}">d</td></tr></table><p> </p>`,
    );
  });

  it('shows an empty legacy document as an empty surface with the legacy notice', () => {
    const surface = surfaceWith('<p>old</p>');
    expect(showWordContent(surface, { kind: 'blocks', blocks: [] })).toBe(LEGACY_NOTICE);
    expect(surface.childNodes).toHaveLength(0);
  });

  it.each([
    [false, ''],
    [true, DROPPED_NOTICE],
  ])('shows converted HTML (dropped: %s → notice %j)', (dropped, notice) => {
    const surface = surfaceWith('<p>old</p>');
    expect(showWordContent(surface, { kind: 'html', html: '<h1>t</h1><p>x</p>', dropped })).toBe(notice);
    expect(surface.innerHTML).toBe('<h1>t</h1><p>x</p>');
  });

  it('leaves the surface as it was on failure', () => {
    const surface = surfaceWith('<p>kept</p>');
    expect(showWordContent(surface, { kind: 'failed', notice: '解析失败：x' })).toBe('解析失败：x');
    expect(surface.innerHTML).toBe('<p>kept</p>');
  });

  it('replaces a picture that cannot be shown by the notice box, in place', () => {
    const surface = surfaceWith('');
    showWordContent(surface, {
      kind: 'html',
      html: '<p>a<img src="data:image/x-wmf;base64,AQ">b</p><p><img></p>',
      dropped: false,
    });
    const notice = `<div style="${PICTURE_NOTICE_STYLE}">${PICTURE_NOTICE_TEXT}</div>`;
    // A picture without a source gives way at once; one with a source when it reports failing.
    expect(surface.innerHTML).toBe(`<p>a<img src="data:image/x-wmf;base64,AQ">b</p><p>${notice}</p>`);
    surface.querySelector('img')!.dispatchEvent(new Event('error'));
    expect(surface.innerHTML).toBe(`<p>a${notice}b</p><p>${notice}</p>`);
  });
});

describe('buildDocTable', () => {
  it('puts rows straight into the table and cell texts in as plain text, a space for an empty one', () => {
    const table = buildDocTable([['<i>1</i>', ''], ['&amp;', ' x ']]);
    expect(Array.from(table.children, (c) => c.localName)).toEqual(['tr', 'tr']);
    expect(Array.from(table.querySelectorAll('td'), (td) => td.textContent)).toEqual(['<i>1</i>', ' ', '&amp;', ' x ']);
    expect(table.querySelector('i')).toBeNull();
  });
});
