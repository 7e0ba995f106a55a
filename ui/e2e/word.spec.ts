import { expect, test, type Page } from '@playwright/test';
import JSZip from 'jszip';
import { downloadBytes, fixture, libreOffice, openApp, openFile } from './app';

const LEGACY_SAVE_NOTICE = '旧版 .doc 文档：保存时另存为新的 .docx，保留文字、表格、字体、字号、颜色和段落格式；原文件的图片、页眉页脚和表格内的格式不会保留。';

const surface = (page: Page) => page.locator('.ql-docx-editor');
const saveButton = (page: Page) => page.getByRole('button', { name: '保存 / 另存为 docx' });

async function entries(bytes: Buffer): Promise<Map<string, Buffer>> {
  const zip = await JSZip.loadAsync(bytes);
  const out = new Map<string, Buffer>();
  for (const name of Object.keys(zip.files)) if (!zip.files[name]!.dir) out.set(name, await zip.file(name)!.async('nodebuffer'));
  return out;
}

const lo = libreOffice();
test.afterAll(() => lo.dispose());

async function libreOfficeText(bytes: Buffer): Promise<string> {
  const text = await lo.convert(bytes, 'saved.docx', 'txt:Text (encoded):UTF8', 'txt');
  return text.toString('utf8').replace(/^\uFEFF/, '');
}

async function save(page: Page): Promise<{ name: string; bytes: Buffer }> {
  const download = page.waitForEvent('download');
  await saveButton(page).click();
  const done = await download;
  return { name: done.suggestedFilename(), bytes: await downloadBytes(done) };
}

/** Puts the caret at the end of the paragraph holding `text`. */
async function caretAtEnd(page: Page, text: string): Promise<void> {
  await surface(page).locator('p', { hasText: text }).first().click();
  await page.keyboard.press('End');
}

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test('a LibreOffice .docx shows as authored: fonts, lists, merged cells, picture, header, footer and notes', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/rich.docx'));
  const body = surface(page);
  await expect(body.getByText('加粗文字')).toHaveCSS('font-weight', '700');
  await expect(body.getByText('倾斜文字')).toHaveCSS('font-style', 'italic');
  await expect(body.getByText('下划线文字')).toHaveCSS('text-decoration-line', 'underline');
  await expect(body.getByText('红色大字')).toHaveCSS('color', 'rgb(192, 0, 0)');
  await expect(body.locator('p', { hasText: '普通文字' })).toHaveCSS('text-align', 'center');
  const labels = await body.locator('p[data-label]').evaluateAll((ps) => ps.map((p) => [p.getAttribute('data-label'), p.textContent]));
  expect(labels).toEqual([
    ['1.', '第一项'],
    ['2.', '第二项'],
    ['a)', '子项甲'],
    ['b)', '子项乙'],
    ['3.', '第三项'],
  ]);
  await expect(body.locator('td[colspan="2"]')).toHaveText('合并两列');
  await expect(body.locator('td[rowspan="2"]')).toHaveText('合并两行');
  await expect(body.locator('img')).toHaveCount(1);
  expect(await body.locator('img').evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(40);
  await expect(page.locator('.ql-word-header')).toHaveText('页眉：青岚季度报告');
  await expect(page.locator('.ql-word-footer')).toHaveText('页脚：内部资料');
  await expect(page.locator('.ql-word-notes-area')).toContainText('脚注正文。');
  // The page is the document's: 8.5 in wide with 1.2 in and 1 in side margins.
  await expect(page.locator('.ql-word-page')).toHaveCSS('width', '816px');
  await expect(body).toHaveCSS('padding-left', '115.2px');
});

test('an edit, Ctrl+B and a save keep everything else of the package; LibreOffice opens the result', async ({ page }) => {
  const original = await fixture('word/fixtures/rich.docx');
  await openFile(page, original);
  await caretAtEnd(page, '最后一段。');
  await page.keyboard.type('补充');
  await page.keyboard.press('Shift+Home');
  await page.keyboard.press('Control+b');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('新段落');
  const saved = await save(page);
  expect(saved.name).toBe('rich.docx');

  const before = await entries(Buffer.from(original.bytes));
  const after = await entries(saved.bytes);
  expect([...after.keys()].sort()).toEqual([...before.keys()].sort());
  for (const [name, bytes] of before) if (name !== 'word/document.xml') expect(after.get(name)!.equals(bytes), name).toBe(true);
  const xml = after.get('word/document.xml')!.toString('utf8');
  const oldXml = before.get('word/document.xml')!.toString('utf8');
  // Everything up to the edited paragraph is the original text.
  const edited = oldXml.indexOf('最后一段');
  const paragraphStart = oldXml.lastIndexOf('<w:p>', edited) >= 0 ? oldXml.lastIndexOf('<w:p', edited) : edited;
  expect(xml.slice(0, paragraphStart)).toBe(oldXml.slice(0, paragraphStart));
  expect(xml).toMatch(/<w:b\/>[^]*最后一段。补充/);
  expect(xml).toContain('新段落');

  const text = await libreOfficeText(saved.bytes);
  for (const line of ['格式样例', '最后一段。补充', '新段落', '合并两列', '子项甲']) expect(text).toContain(line);
});

test('Enter in a list item makes the next item and renumbers; pasted rich text keeps bold and paragraphs, nothing else', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/rich.docx'));
  await caretAtEnd(page, '第一项');
  await page.keyboard.press('Enter');
  await page.keyboard.type('插入项');
  const labels = surface(page).locator('p[data-label]');
  await expect(labels).toHaveText(['第一项', '插入项', '第二项', '子项甲', '子项乙', '第三项']);
  await expect.poll(() => labels.evaluateAll((ps) => ps.map((p) => p.getAttribute('data-label')))).toEqual(['1.', '2.', '3.', 'a)', 'b)', '4.']);

  await caretAtEnd(page, '最后一段。');
  await surface(page).evaluate((element) => {
    const data = new DataTransfer();
    data.setData('text/html', '<p style="color:red">贴入<b onclick="alert(1)">粗体</b></p><p><img src="x" onerror="alert(1)">第二段</p>');
    data.setData('text/plain', '贴入粗体\n第二段');
    element.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  await expect(surface(page).locator('b', { hasText: '粗体' })).toHaveCount(1);
  await expect(surface(page).locator('p', { hasText: '第二段' })).toHaveCount(1);
  await expect(surface(page).locator('img[src="x"], [onclick]')).toHaveCount(0);

  const saved = await save(page);
  const xml = (await entries(saved.bytes)).get('word/document.xml')!.toString('utf8');
  expect(xml).toMatch(/<w:numPr>(?:(?!<\/w:p>).)*插入项/);
  expect(xml).toMatch(/<w:b\/>(?:(?!<\/w:r>).)*粗体/);
});

test('edits survive a tab switch', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/rich.docx'));
  await caretAtEnd(page, '第三项');
  await page.keyboard.type('（已改）');
  await openFile(page, await fixture('word/fixtures/report.docx'));
  await expect(surface(page).last()).toContainText('季度工作报告');
  await page.getByRole('tab', { name: /rich\.docx/ }).click();
  await expect(surface(page).first()).toContainText('第三项（已改）');
});

test('a .doc opens as paragraphs and a table, says what its save keeps, and saves a .docx holding the edit', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/report.doc'));
  await expect(page.getByText(LEGACY_SAVE_NOTICE)).toBeVisible();
  await expect(surface(page).locator('.ql-word-chunk > p').first()).toHaveText('季度工作报告');
  await expect(surface(page).locator('.ql-word-chunk > table td')).toHaveText(['项目', '数量', '苹果', '']);
  await caretAtEnd(page, '第一段：青岚办公用于阅读和编辑文档。');
  await page.keyboard.type('（修订）');
  const saved = await save(page);
  expect(saved.name).toBe('report.docx');
  const reread = await libreOfficeText(saved.bytes);
  for (const line of ['季度工作报告', '第一段：青岚办公用于阅读和编辑文档。（修订）', '项目', '苹果', '脚注：数据来自内部统计。']) {
    expect(reread).toContain(line);
  }
});

test('a password-protected .doc and bytes that are no Word document fail plainly, with no save', async ({ page }) => {
  await openFile(page, await fixture('../engine/tests/fixtures/word-encrypted.doc'));
  await expect(page.getByRole('alert')).toContainText('文件受密码保护，无法打开');
  await expect(saveButton(page)).toBeDisabled();
  await openFile(page, { name: 'notes.docx', bytes: Buffer.from('just some text') });
  await expect(page.getByRole('alert').last()).toContainText('无法打开');
});

test('a link in the surface does not take the interface away', async ({ page }) => {
  await openFile(page, await fixture('word/fixtures/report.docx'));
  const link = surface(page).getByText('示例网站');
  await link.click();
  await link.click({ modifiers: ['Control'] });
  await link.click({ button: 'middle' });
  expect(page.url()).toMatch(/\/index\.html$/);
  expect(page.context().pages()).toHaveLength(1);
});

test('a picture behind the text lies under it, one over the text covers it; "at least" spacing grows with a larger run, exact does not', async ({ page }) => {
  const { buildPackage } = await import('../word/testPackage');
  const pixel = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC', 'base64');
  // 200 × 50 px at the column's left edge and the paragraph's top, wrapping none.
  const picture = (behind: 0 | 1) =>
    `<w:r><w:drawing><wp:anchor behindDoc="${behind}"><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="1905000" cy="476250"/><wp:wrapNone/><a:graphic><a:graphicData><a:blip r:embed="rIdImg"/></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>`;
  const spaced = (rule: string, line: number, points: number, text: string) =>
    `<w:p><w:pPr><w:spacing w:line="${line}" w:lineRule="${rule}"/></w:pPr><w:r><w:rPr><w:sz w:val="${points * 2}"/></w:rPr><w:t>${text}</w:t></w:r></w:p>`;
  const body =
    `<w:p>${picture(1)}<w:r><w:t>图在字下</w:t></w:r></w:p><w:p><w:pPr><w:spacing w:before="1200"/></w:pPr></w:p><w:p>${picture(0)}<w:r><w:t>图在字上</w:t></w:r></w:p><w:p><w:pPr><w:spacing w:before="1200"/></w:pPr></w:p>` +
    spaced('atLeast', 240, 36, '至少一行大字') +
    spaced('exact', 240, 36, '固定一行大字') +
    spaced('atLeast', 720, 10, '至少一行小字');
  const bytes = await buildPackage({
    body,
    extraRels: '<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/a.png"/>',
    extraParts: { 'word/media/a.png': pixel },
  });
  await openFile(page, { name: 'layers.docx', bytes });
  await expect(page.locator('.ql-word-page[data-built="true"]')).toHaveCount(1);
  const topmost = (text: string) =>
    surface(page)
      .getByText(text)
      .evaluate((span) => {
        const box = span.getBoundingClientRect();
        return document.elementFromPoint(box.left + 8, box.top + box.height / 2)?.tagName;
      });
  await expect.poll(() => topmost('图在字下')).toBe('SPAN');
  await expect.poll(() => topmost('图在字上')).toBe('IMG');
  const height = (text: string) => surface(page).locator('p', { hasText: text }).evaluate((p) => p.getBoundingClientRect().height);
  expect(await height('至少一行大字')).toBeGreaterThan(44); // a 36 pt run: 48 px of type at least
  expect(await height('固定一行大字')).toBeCloseTo(16, 0); // 12 pt exactly
  expect(await height('至少一行小字')).toBeCloseTo(48, 0); // 36 pt floor over a 10 pt run
});
