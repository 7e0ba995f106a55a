import { Packer } from 'docx';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { composeBlocks, composeDocx, EMPTY_DOCUMENT_TEXT } from './composeDocx';
import { docxOutputName } from './outputName';

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

type ReadBlock =
  | { p: string; style?: string; after?: string }
  | { table: string[][] };

function kids(node: Element, name: string): Element[] {
  return Array.from(node.children).filter((c) => c.namespaceURI === W && c.localName === name);
}

function runText(node: Element): string {
  return Array.from(node.getElementsByTagNameNS(W, 't'))
    .map((t) => t.textContent)
    .join('');
}

/** The body of word/document.xml as plain blocks, the way a reader of the package sees it. */
export function readBody(xml: string): ReadBlock[] {
  const doc = new DOMParser().parseFromString(xml, 'application/xml');
  const body = doc.getElementsByTagNameNS(W, 'body')[0]!;
  const blocks: ReadBlock[] = [];
  for (const child of Array.from(body.children)) {
    if (child.localName === 'p') {
      const pPr = kids(child, 'pPr')[0];
      const style = pPr && kids(pPr, 'pStyle')[0]?.getAttributeNS(W, 'val');
      const after = pPr && kids(pPr, 'spacing')[0]?.getAttributeNS(W, 'after');
      blocks.push({ p: runText(child), ...(style ? { style } : {}), ...(after ? { after } : {}) });
    } else if (child.localName === 'tbl') {
      const rows = kids(child, 'tr').map((tr) =>
        kids(tr, 'tc').map((tc) => {
          const paragraphs = kids(tc, 'p');
          expect(paragraphs).toHaveLength(1);
          expect(kids(paragraphs[0]!, 'pPr')).toHaveLength(0);
          return runText(paragraphs[0]!);
        }),
      );
      blocks.push({ table: rows });
    }
  }
  return blocks;
}

function surfaceOf(html: string): HTMLElement {
  const surface = document.createElement('div');
  surface.innerHTML = html;
  return surface;
}

async function savedBody(html: string): Promise<ReadBlock[]> {
  const blob = await Packer.toBlob(composeDocx(surfaceOf(html)));
  const zip = await JSZip.loadAsync(await blob.arrayBuffer());
  return readBody(await zip.file('word/document.xml')!.async('string'));
}

const body = (text: string) => ({ p: text, after: '120' });
const EMPTY = [{ p: EMPTY_DOCUMENT_TEXT }];

const CASES: [string, string, ReadBlock[]][] = [
  ['loose text in the surface is dropped', 'loose<p>kept</p>tail', [body('kept')]],
  [
    'a div with a block child is walked, its loose text lost; an inline-only div is one paragraph',
    '<div>lost<p>x</p></div><div>inline <b>bold</b></div>',
    [body('x'), body('inline bold')],
  ],
  [
    'a div nested in a div is a block child',
    '<div><div>inner</div><span>lost</span></div>',
    [body('inner')],
  ],
  [
    'a list item with a nested list runs together into one paragraph',
    '<ul><li>a<ul><li>b</li><li>c</li></ul></li><li>d</li></ul><ol><li>e</li></ol>',
    [body('abc'), body('d'), body('e')],
  ],
  [
    'heading levels 1 to 3; h4 a body paragraph; h5 and h6 dropped with their text',
    '<h1>一级</h1><h2>二级</h2><h3>三级</h3><h4>四级</h4><h5>五级</h5><h6>六级</h6>',
    [
      { p: '一级', style: 'Heading1', after: '120' },
      { p: '二级', style: 'Heading2', after: '120' },
      { p: '三级', style: 'Heading3', after: '120' },
      body('四级'),
    ],
  ],
  [
    'a paragraph is trimmed (ideographic and non-breaking spaces too) but keeps inner non-breaking spaces',
    '<p>\u00a0\u3000a\u00a0b <br>c\u00a0</p><p> \u3000 </p>',
    [body('a\u00a0b c')],
  ],
  [
    'cells: inner non-breaking spaces become spaces, empty cells a single space, two paragraphs run together',
    '<table><tr><td>\u00a0c\u00a0d </td><td>\u00a0</td><td><p>ab</p><p>cd</p></td></tr></table>',
    [{ table: [['c d', ' ', 'abcd']] }],
  ],
  [
    'a nested table adds its rows to the table and its cells to the row that holds it',
    '<table><tbody><tr><th>h</th><td>o<table><tr><td>n1</td><td>n2</td></tr></table></td></tr></tbody></table>',
    [{ table: [['h', 'on1n2', 'n1', 'n2'], ['n1', 'n2']] }],
  ],
  [
    'rows without cells and tables without rows are left out',
    '<table><tr></tr><tr><td>x</td></tr></table><table><caption>c</caption></table><p>after</p>',
    [{ table: [['x']] }, body('after')],
  ],
  ['an empty surface', '', EMPTY],
  ['a surface of white space and empty blocks', ' \n<p>\u3000</p><div> </div><h5>x</h5>', EMPTY],
];

describe('composeDocx', () => {
  it.each(CASES)('%s', async (_name, html, expected) => {
    expect(await savedBody(html)).toEqual(expected);
  });

  it('every case saves a package that LibreOffice opens with the same text', async () => {
    const dir = mkdtempSync(path.join(tmpdir(), 'ql-compose-'));
    try {
      const names = await Promise.all(
        CASES.map(async ([, html], i) => {
          const blob = await Packer.toBlob(composeDocx(surfaceOf(html)));
          writeFileSync(path.join(dir, `case${i}.docx`), new Uint8Array(await blob.arrayBuffer()));
          return path.join(dir, `case${i}.docx`);
        }),
      );
      // One LibreOffice run for all cases: its start-up is most of the time.
      execFileSync(
        'soffice',
        ['--headless', `-env:UserInstallation=file://${dir}/profile`, '--convert-to', 'txt:Text (encoded):UTF8', '--outdir', dir, ...names],
        { timeout: 240_000, stdio: 'ignore' },
      );
      CASES.forEach(([name, , expected], i) => {
        const lines = readFileSync(path.join(dir, `case${i}.txt`), 'utf8').replace(/^\uFEFF/, '').split(/\r?\n/);
        const wanted = expected.flatMap((block) => ('p' in block ? [block.p] : block.table.flat()));
        expect(lines.slice(0, wanted.length), name).toEqual(wanted);
        expect(lines.slice(wanted.length).join(''), name).toBe('');
      });
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }, 300_000);

  it('keeps the text of a picture notice that replaced a picture inside a paragraph', async () => {
    // Built through the DOM: the HTML parser would close the p before a div.
    const surface = document.createElement('div');
    const paragraph = surface.appendChild(document.createElement('p'));
    paragraph.append('前', Object.assign(document.createElement('div'), { textContent: '[图]' }), '后');
    const blob = await Packer.toBlob(composeDocx(surface));
    const zip = await JSZip.loadAsync(await blob.arrayBuffer());
    expect(readBody(await zip.file('word/document.xml')!.async('string'))).toEqual([body('前[图]后')]);
  });

  it('leaves the surface untouched', () => {
    const surface = surfaceOf('<p> a </p><table><tr><td>\u00a0</td></tr></table>text');
    const before = surface.innerHTML;
    composeDocx(surface);
    expect(surface.innerHTML).toBe(before);
  });

  it('copes with nesting deeper than the call stack', () => {
    // Built from the inside out while detached, which jsdom handles without recursing.
    let inner: Element = Object.assign(document.createElement('p'), { textContent: 'deep' });
    for (let i = 0; i < 20000; i++) {
      const span = document.createElement('span');
      span.appendChild(inner);
      inner = span;
    }
    const surface = document.createElement('div');
    surface.appendChild(inner);
    expect(composeBlocks(surface)).toEqual([{ kind: 'paragraph', text: 'deep' }]);
  });
});

describe('docxOutputName', () => {
  it.each([
    ['报告.DOC', '报告.docx'],
    ['a.docx', 'a.docx'],
    ['a.Docx', 'a.docx'],
    ['a.doc.docx', 'a.doc.docx'],
    ['a.doc', 'a.docx'],
    ['notes', 'notes.docx'],
    ['a.docm', 'a.docm.docx'],
    ['.doc', '.docx'],
  ])('%s → %s', (opened, saved) => {
    expect(docxOutputName(opened)).toBe(saved);
  });
});
