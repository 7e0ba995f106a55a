import { expect, test, type Page } from '@playwright/test';
import JSZip from 'jszip';
import { downloadBytes, fixture, libreOffice, openApp, openFile } from './app';

const LEGACY_NOTICE = '.doc 旧版格式：已按纯文本 + 表格读取（保文字、不保排版），可直接编辑后「另存为 docx」。';
const DROPPED_NOTICE = '部分样式/元素未保留（如复杂表格、页眉页脚），属 MVP 已知边界。';
const PICTURE_NOTICE = '该图片格式暂不支持预览（如 EMF/WMF 矢量图），正文内容不受影响';
const PICTURE_NOTICE_STYLE =
  'padding:12px;border:1px dashed #d9a300;border-radius:6px;color:#8a6d1a;font-size:13px;margin:8px 0;background:rgba(217,163,0,0.06)';

const surface = (page: Page) => page.locator('.ql-docx-editor');
const saveButton = (page: Page) => page.getByRole('button', { name: '保存 / 另存为 docx' });

/** The paragraphs and cells of a saved package, one per line, straight from its document part. */
async function savedText(bytes: Buffer): Promise<string> {
  const zip = await JSZip.loadAsync(bytes);
  const xml = await zip.file('word/document.xml')!.async('string');
  return xml
    .replace(/<\/w:p>/g, '\n')
    .replace(/<[^>]+>/g, '')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&amp;/g, '&');
}

const lo = libreOffice();
test.afterAll(() => lo.dispose());

/** What LibreOffice reads from a saved package: the proof that it opens elsewhere. */
async function libreOfficeText(bytes: Buffer): Promise<string> {
  const text = await lo.convert(bytes, 'saved.docx', 'txt:Text (encoded):UTF8', 'txt');
  return text.toString('utf8').replace(/^\uFEFF/, '');
}

/** Clicks the save button and returns the offered file. */
async function save(page: Page): Promise<{ name: string; bytes: Buffer }> {
  const download = page.waitForEvent('download');
  await saveButton(page).click();
  const done = await download;
  return { name: done.suggestedFilename(), bytes: await downloadBytes(done) };
}

async function appendToParagraph(page: Page, text: string, addition: string): Promise<void> {
  await surface(page).getByText(text, { exact: true }).click();
  await page.keyboard.press('End');
  await page.keyboard.insertText(addition);
}

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test('a .doc opens as paragraphs and a table, takes an edit and saves as a .docx holding it', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/report.doc'));
  await expect(page.getByText(LEGACY_NOTICE)).toBeVisible();
  await expect(surface(page).locator(':scope > p')).toHaveText([
    '季度工作报告',
    '第一段：青岚办公用于阅读和编辑文档。',
    '请访问示例网站了解详情。',
    '结论',
    '最后一段。',
    '脚注：数据来自内部统计。',
  ]);
  // The empty cell shows as one space, so the caret has somewhere to go.
  await expect(surface(page).locator(':scope > table td')).toHaveText(['项目', '数量', '苹果', ' '], { useInnerText: false });

  await appendToParagraph(page, '第一段：青岚办公用于阅读和编辑文档。', '（修订）');
  const saved = await save(page);
  expect(saved.name).toBe('report.docx');
  const text = await savedText(saved.bytes);
  expect(text).toContain('第一段：青岚办公用于阅读和编辑文档。（修订）\n');
  expect(text).toContain('项目\n数量\n苹果\n \n');

  const reread = await libreOfficeText(saved.bytes);
  for (const line of ['季度工作报告', '第一段：青岚办公用于阅读和编辑文档。（修订）', '项目', '苹果', '脚注：数据来自内部统计。']) {
    expect(reread).toContain(line);
  }
});

test('a .docx name holding another compound file ends with the legacy failure notice', async ({ page }) => {
  const { bytes } = await fixture('word/fixtures/spreadsheet.xls');
  await openFile(page, { name: '加密文档.docx', bytes });
  const notice =
    '解析失败：旧版 Word 97-2003 二进制格式（.doc）读取失败（缺少 WordDocument 流）。请用 Word/WPS 打开后「另存为 .docx」再打开。';
  await expect(page.getByText(notice, { exact: true })).toHaveCount(2);
  await expect(surface(page)).toBeEmpty();
});

test('a password-protected .doc ends with the legacy failure notice saying so', async ({ page }) => {
  await openFile(page, await fixture('../engine/tests/fixtures/word-encrypted.doc'));
  const notice =
    '解析失败：旧版 Word 97-2003 二进制格式（.doc）读取失败（文件受密码保护，无法打开）。请用 Word/WPS 打开后「另存为 .docx」再打开。';
  await expect(page.getByText(notice, { exact: true })).toHaveCount(2);
  await expect(surface(page)).toBeEmpty();
});

test('a .docx opens through the converter, takes an edit and saves as a .docx holding it', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/report.docx'));
  await expect(surface(page).locator('h1')).toHaveText('季度工作报告');
  await expect(surface(page).locator('td')).toHaveText(['项目', '数量', '苹果', '']);
  await expect(page.getByText(DROPPED_NOTICE)).toBeVisible();
  await expect(page.getByText('正在解析文档…')).toHaveCount(0);

  await appendToParagraph(page, '最后一段。', '已修改');
  const saved = await save(page);
  expect(saved.name).toBe('report.docx');
  await expect(saveButton(page)).toBeEnabled();
  const text = await savedText(saved.bytes);
  expect(text).toContain('最后一段。已修改\n');
  expect(text).toContain('季度工作报告\n');
  expect(text).toContain('苹果\n \n');

  const reread = await libreOfficeText(saved.bytes);
  for (const line of ['季度工作报告', '请访问示例网站了解详情[1]。', '项目', '苹果', '结论', '最后一段。已修改']) {
    expect(reread).toContain(line);
  }
});

test('a link in the surface does not take the interface away', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/report.docx'));
  const link = surface(page).getByText('示例网站');
  await link.click();
  await link.click({ modifiers: ['Control'] });
  await link.click({ button: 'middle' });
  expect(page.url()).toMatch(/\/index\.html$/);
  expect(page.context().pages()).toHaveLength(1);
  await expect(surface(page).locator('h1')).toHaveText('季度工作报告');
});

test('a picture the browser cannot show gives way to the notice box; the text around it stays', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/picture.docx'));
  const box = surface(page).getByText(PICTURE_NOTICE, { exact: true });
  await expect(box).toBeVisible();
  expect(await box.getAttribute('style')).toBe(PICTURE_NOTICE_STYLE);
  await expect(surface(page).locator('img')).toHaveCount(0);
  await expect(surface(page).locator('p')).toHaveText(['图片前的文字。', PICTURE_NOTICE, '图片后的文字。']);
});

test('a .doc name holding a package opens through the converter', async ({ page }) => {
  const { bytes } = await fixture('word/fixtures/report.docx');
  await openFile(page, { name: '报告.DOC', bytes });
  await expect(surface(page).locator('h2')).toHaveText('结论');
  await expect(page.getByText(LEGACY_NOTICE)).toHaveCount(0);
  expect((await save(page)).name).toBe('报告.docx');
});

test('bytes that are no Word document show the failure twice and still save an empty document', async ({ page }) => {
  await openFile(page, { name: 'notes.docx', bytes: Buffer.from('just some text') });
  const failure = page.getByText(/^解析失败：/);
  await expect(failure).toHaveCount(2);
  await expect(surface(page)).toBeEmpty();
  const saved = await save(page);
  expect(saved.name).toBe('notes.docx');
  expect(await savedText(saved.bytes)).toBe('（空文档）\n');
});
