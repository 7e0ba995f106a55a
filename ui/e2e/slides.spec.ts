import { expect, test, type Page } from '@playwright/test';
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import JSZip from 'jszip';
import { downloadBytes, fixture, libreOffice, openApp, openFile } from './app';

const LEGACY_NOTICE = '.ppt 旧版格式：纯文本预览（保文字、不保排版）；如需编辑请用 WPS/PowerPoint 另存为 .pptx 后打开';
const PACKAGE_NOTICE = '双击文字可在幻灯片上修改；F5 从头放映，Shift+F5 从当前页放映';
const SLIDE_1_TEXTS = ['青岚周报', '本周完成：幻灯片阅读', '下周计划：文字替换', '第 ', '<number>', ' ', '页'];
const SLIDE_2_TEXTS = ['本周数据', '项目', '数量', '阅读', '12'];

const saveButton = (page: Page) => page.getByRole('button', { name: /保存文本修改|保存中…/ });
const counter = (page: Page) => page.getByText(/^\d+ \/ \d+$/);
const slideArea = (page: Page) => page.getByTestId('slide');
const panelTexts = (page: Page) => page.locator('textarea');
const panelValues = (page: Page) => expect.poll(() => panelTexts(page).evaluateAll((areas) => areas.map((a) => (a as HTMLTextAreaElement).value)));
const panelHeading = (page: Page) => page.getByText(/^文本替换（/);

const lo = libreOffice();
test.afterAll(() => lo.dispose());

/** The text of every DrawingML `t` of a part, as the browser's XML parser reads it. */
function drawingTexts(page: Page, xml: string): Promise<string[]> {
  return page.evaluate((source) => {
    const doc = new DOMParser().parseFromString(source, 'application/xml');
    return [...doc.getElementsByTagNameNS('http://schemas.openxmlformats.org/drawingml/2006/main', 't')].map((t) => t.textContent ?? '');
  }, xml);
}

/** Whether two parts are the same XML once the `t` element numbered `at` of the second takes `text`. */
function sameXmlBut(page: Page, original: string, saved: string, at: number, text: string): Promise<boolean> {
  return page.evaluate(
    ([a, b, index, value]) => {
      const parse = (s: string) => new DOMParser().parseFromString(s, 'application/xml');
      const [before, after] = [parse(a), parse(b)];
      const t = after.getElementsByTagNameNS('http://schemas.openxmlformats.org/drawingml/2006/main', 't')[index];
      t.textContent = value;
      return before.documentElement.isEqualNode(after.documentElement);
    },
    [original, saved, at, text] as const,
  );
}

async function entries(bytes: Buffer): Promise<Map<string, Buffer>> {
  const zip = await JSZip.loadAsync(bytes);
  const out = new Map<string, Buffer>();
  for (const entry of Object.values(zip.files)) if (!entry.dir) out.set(entry.name, await entry.async('nodebuffer'));
  return out;
}

/** Page count and text of a PDF. */
async function readPdf(pdf: Buffer): Promise<{ pages: number; text: string }> {
  const dir = await mkdtemp(path.join(tmpdir(), 'ql-slides-e2e-'));
  const file = path.join(dir, 'saved.pdf');
  try {
    await writeFile(file, pdf);
    const info = await promisify(execFile)('pdfinfo', [file]);
    const text = await promisify(execFile)('pdftotext', [file, '-']);
    return { pages: Number(/Pages:\s+(\d+)/.exec(info.stdout)![1]), text: text.stdout };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

async function save(page: Page): Promise<{ name: string; bytes: Buffer }> {
  const download = page.waitForEvent('download');
  await saveButton(page).click();
  const done = await download;
  return { name: done.suggestedFilename(), bytes: await downloadBytes(done) };
}

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test('a .pptx pages through its slides, lists their texts and saves one rewritten text into its own element', async ({ page }) => {
  const deck = await fixture('slides/fixtures/weekly.pptx');
  await openFile(page, deck);
  await expect(page.getByText(PACKAGE_NOTICE)).toBeVisible();
  await expect(counter(page)).toHaveText('1 / 3');
  await expect(slideArea(page).locator('svg text').first()).toBeVisible();
  await expect(panelHeading(page)).toHaveText('文本替换（第 1 页 · 共 7 段）');
  await panelValues(page).toEqual(SLIDE_1_TEXTS);

  await page.getByRole('button', { name: '上一页' }).click();
  await expect(counter(page)).toHaveText('1 / 3');
  await page.getByRole('button', { name: '下一页' }).click();
  await expect(counter(page)).toHaveText('2 / 3');
  await panelValues(page).toEqual(SLIDE_2_TEXTS);
  await page.getByRole('button', { name: '下一页' }).click();
  await page.getByRole('button', { name: '下一页' }).click();
  await expect(counter(page)).toHaveText('3 / 3');
  await panelValues(page).toEqual(['谢谢']);
  await page.getByRole('button', { name: '上一页' }).click();

  await panelTexts(page).first().fill('本周数据（修订）');
  // The slide shows the rewritten text at once, laid out again.
  await expect(slideArea(page).locator('svg')).toContainText('本周数据（修订）');

  const saved = await save(page);
  expect(saved.name).toBe('weekly.pptx');
  await expect(saveButton(page)).toHaveText('保存文本修改');
  await expect(saveButton(page)).toBeEnabled();

  const before = await entries(deck.bytes as Buffer);
  const after = await entries(saved.bytes);
  expect([...after.keys()]).toEqual([...before.keys()]);
  for (const [name, content] of before) {
    const written = after.get(name)!;
    if (name !== 'ppt/slides/slide2.xml') {
      expect(written.equals(content), name).toBe(true);
      continue;
    }
    // Saved in place: only the rewritten text's element differs.
    const [original, rewritten] = [content.toString('utf8'), written.toString('utf8')];
    expect(await drawingTexts(page, rewritten)).toEqual(['本周数据（修订）', ...SLIDE_2_TEXTS.slice(1)]);
    expect(await sameXmlBut(page, original, rewritten, 0, '本周数据')).toBe(true);
    expect(rewritten.length - original.length).toBe('（修订）'.length);
  }

  const reread = await readPdf(await lo.convert(saved.bytes, 'weekly.pptx', 'pdf', 'pdf'));
  expect(reread.pages).toBe(3);
  expect(reread.text).toContain('本周数据（修订）');
});

test('the .ppt twin shows its text per slide, the legacy notice and a save that cannot be pressed', async ({ page }) => {
  await openFile(page, await fixture('slides/fixtures/weekly.ppt'));
  await expect(page.getByText(LEGACY_NOTICE)).toBeVisible();
  await expect(saveButton(page)).toBeDisabled();
  await expect(saveButton(page)).toHaveAttribute('title', '.ppt 旧格式仅支持文字预览，不支持写回保存');
  await expect(counter(page)).toHaveText('1 / 3');
  await expect(slideArea(page).locator('svg text')).toHaveText(['青岚周报', '本周完成：幻灯片阅读', '下周计划：文字替换', '第 * 页']);
  await expect(panelHeading(page)).toHaveText('文本替换（第 1 页 · 共 0 段）');
  await expect(panelTexts(page)).toHaveCount(0);
  await page.getByRole('button', { name: '下一页' }).click();
  await expect(slideArea(page).locator('svg text')).toHaveText(['本周数据', '项目', '数量', '阅读', '12']);

  // A comment lasts only for the session: the user is told when adding it, and asked before closing.
  await page.getByRole('button', { name: '批注' }).click();
  await page.getByPlaceholder('批注内容（会话内显示）').fill('记一下');
  await page.getByRole('button', { name: '确定' }).click();
  await expect(slideArea(page)).toContainText('记一下');
  await expect(page.getByText(/\.ppt 旧版格式不能写入批注/)).toBeVisible();
  await page.keyboard.press('Control+s');
  await expect(page.getByText('.ppt 旧版格式不能保存批注：关闭此文件后本次添加的批注将会丢失。')).toBeVisible();
  await page.keyboard.press('Control+w');
  await expect(page.getByText('是否保存对「weekly.ppt」的修改？')).toBeVisible();
  await page.getByRole('button', { name: '取消' }).click();
  await expect(slideArea(page)).toContainText('记一下');
});

test('a .ppt written by LibreOffice is drawn with its ellipse, its thick red line and its texts', async ({ page }) => {
  // LibreOffice's own drawing shapes (an ellipse with text, a 0.2 cm red line, a text box), saved as .ppt here.
  const ppt = await lo.convert(Buffer.from((await fixture('slides/fixtures/shapes.fodp')).bytes), 'shapes.fodp', 'ppt', 'ppt');
  await openFile(page, { name: '图形.ppt', bytes: ppt });
  await expect(counter(page)).toHaveText('1 / 1');
  const slide = slideArea(page).filter({ visible: true }).first();
  await expect(slide.locator('svg text')).toContainText(['椭圆', '椭圆旁的说明']);
  // The ellipse is drawn as two arcs in its fill colour; the line in red, 0.2 cm (about 5.7 pt) wide.
  await expect(slide.locator('path[fill="#2E75B6"]')).toHaveAttribute('d', /^M[^A]*A[^A]*A/);
  const line = slide.locator('path[stroke="#FF0000"]');
  await expect(line).toHaveCount(1);
  expect(Number(await line.getAttribute('stroke-width'))).toBeCloseTo(5.67, 1);
});

test('content decides the reader: a package named .ppt opens as a package', async ({ page }) => {
  const { bytes } = await fixture('slides/fixtures/weekly.pptx');
  await openFile(page, { name: '改名.ppt', bytes });
  await expect(page.getByText(PACKAGE_NOTICE)).toBeVisible();
  await expect(counter(page)).toHaveText('1 / 3');
  await expect(saveButton(page)).toBeEnabled();
  expect((await save(page)).name).toBe('改名.ppt');
});

test('bytes that are not a package give a failure in plain words, with nothing to edit or save', async ({ page }) => {
  await openFile(page, { name: 'broken.pptx', bytes: Buffer.from('not a package') });
  await expect(page.getByRole('alert')).toContainText('无法打开');
  await expect(counter(page)).toHaveText('0 / 0');
  await expect(panelTexts(page)).toHaveCount(0);
  await expect(slideArea(page)).toHaveCount(0);
  await expect(saveButton(page)).toBeDisabled();
  await expect(page.getByText('正在解析演示文稿…')).toHaveCount(0);
});

test('a comment from the context menu sits where the slide was clicked and shows only on its own slide', async ({ page }) => {
  await openFile(page, await fixture('slides/fixtures/weekly.pptx'));
  await expect(counter(page)).toHaveText('1 / 3');
  const box = (await slideArea(page).boundingBox())!;
  const at = { x: box.x + box.width * 0.25, y: box.y + box.height * 0.6 };
  // A plain click selects what is under it; it asks for no comment.
  await page.mouse.click(at.x, at.y);
  await expect(page.getByPlaceholder('批注内容（保存时写入文件）')).toHaveCount(0);
  await page.mouse.click(at.x, at.y, { button: 'right' });
  const prompt = page.getByPlaceholder('批注内容（保存时写入文件）');
  await prompt.fill('这里要改');
  await prompt.press('Enter');
  await expect(prompt).toHaveCount(0);

  const bubble = slideArea(page).getByText('这里要改', { exact: true });
  const placed = (await bubble.boundingBox())!;
  expect(Math.abs(placed.x + placed.width / 2 - at.x)).toBeLessThan(1.5);
  expect(Math.abs(placed.y + placed.height / 2 - at.y)).toBeLessThan(1.5);

  await page.getByRole('button', { name: '下一页' }).click();
  await expect(bubble).toHaveCount(0);
  await page.getByRole('button', { name: '上一页' }).click();
  await expect(bubble).toBeVisible();

  // A right click on the bubble reaches the slide beneath and starts a new comment there.
  await page.mouse.click(at.x, at.y, { button: 'right' });
  await expect(prompt).toBeVisible();
  await prompt.press('Escape');
  await expect(slideArea(page).getByText('这里要改')).toHaveCount(1);

  // Saved as a comment of its slide in the file, it is there when the file opens again.
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: /保存文本修改/ }).click();
  const saved = await downloadBytes(await download);
  expect(await (await JSZip.loadAsync(saved)).file('ppt/comments/comment1.xml')?.async('string')).toContain('这里要改');
  await openFile(page, { name: '批注.pptx', bytes: saved });
  await expect(page.getByTestId('slide').filter({ visible: true }).getByText('这里要改', { exact: true })).toBeVisible();
});
