import { expect, test, type Page } from '@playwright/test';
import { activeFileTab, openApp, openFile } from './app';

const bytes = (text: string) => Buffer.from(text);
const tabNames = (page: Page) => page.getByRole('tab').allTextContents();
const recentNames = (page: Page) => page.getByTestId('recent-entry').allTextContents();

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test('opening files makes tabs in order, the last active, and recents newest first', async ({ page }) => {
  for (const name of ['a.pdf', 'b.docx', 'c.xlsx']) await openFile(page, { name, bytes: bytes('x') });
  expect(await tabNames(page)).toEqual(['a.pdf', 'b.docx', 'c.xlsx']);
  await expect(activeFileTab(page)).toHaveText('c.xlsx');
  expect(await recentNames(page)).toEqual(['c.xlsx', 'b.docx', 'a.pdf']);

  // The same name again: a second tab, one recent entry at the top.
  await openFile(page, { name: 'a.pdf', bytes: bytes('x') });
  expect(await tabNames(page)).toEqual(['a.pdf', 'b.docx', 'c.xlsx', 'a.pdf']);
  expect(await recentNames(page)).toEqual(['a.pdf', 'c.xlsx', 'b.docx']);
});

test('closing the active tab activates its neighbour and the close control does not select', async ({ page }) => {
  for (const name of ['A.txt', 'B.txt', 'C.txt']) await openFile(page, { name, bytes: bytes('x') });
  const tab = (name: string) => page.getByRole('tab', { name });
  const close = (name: string) => tab(name).getByRole('button');

  await tab('B.txt').click();
  await close('C.txt').click(); // another tab: B stays active
  await expect(activeFileTab(page)).toHaveText('B.txt');
  expect(await tabNames(page)).toEqual(['A.txt', 'B.txt']);

  await openFile(page, { name: 'C.txt', bytes: bytes('x') });
  await tab('B.txt').click();
  await close('B.txt').click(); // the active tab: its right neighbour takes over
  await expect(activeFileTab(page)).toHaveText('C.txt');

  await close('A.txt').click();
  await close('C.txt').click();
  await expect(page.getByRole('tab')).toHaveCount(0);
  await expect(page.getByTestId('welcome')).toBeVisible();
});

test('theme toggles, persists across a reload, and an unknown stored theme resets to light', async ({ page }) => {
  const html = page.locator('html');
  await expect(html).toHaveAttribute('data-theme', 'light');
  await page.getByTitle('切换深色').click();
  await expect(html).toHaveAttribute('data-theme', 'dark');
  expect(await page.evaluate(() => localStorage.getItem('ql_theme'))).toBe('dark');
  expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(14, 19, 32)');

  await page.reload();
  await expect(html).toHaveAttribute('data-theme', 'dark');
  await expect(page.getByTitle('切换浅色')).toBeVisible();

  await page.evaluate(() => localStorage.setItem('ql_theme', 'solarized'));
  await page.reload();
  await expect(html).toHaveAttribute('data-theme', 'solarized');
  expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(247, 249, 252)');
  await page.getByTitle('切换浅色').click();
  await expect(html).toHaveAttribute('data-theme', 'light');
});

test('recents persist across a reload and bad stored data starts an empty list', async ({ page }) => {
  await openFile(page, { name: '合同.pdf', bytes: bytes('x') });
  await page.reload();
  expect(await recentNames(page)).toEqual(['合同.pdf']);
  const stored = JSON.parse((await page.evaluate(() => localStorage.getItem('ql_office_recents')))!);
  expect(Object.keys(stored[0])).toEqual(['name', 'ext', 'lastOpen']);

  for (const bad of ['oops', '{"a":1}', '[null, 3, {"name":1}]']) {
    await page.evaluate((v) => localStorage.setItem('ql_office_recents', v), bad);
    await page.reload();
    await expect(page.getByText('暂无记录')).toBeVisible();
  }
  await openFile(page, { name: 'b.doc', bytes: bytes('x') });
  expect(JSON.parse((await page.evaluate(() => localStorage.getItem('ql_office_recents')))!)).toHaveLength(1);
});

test('files without a viewer show the unsupported-format line', async ({ page }) => {
  await openFile(page, { name: 'notes.txt', bytes: bytes('hello') });
  await expect(page.getByText('不支持的文件格式：.txt', { exact: true })).toBeVisible();
  await openFile(page, { name: 'README', bytes: bytes('') });
  await expect(page.getByText('不支持的文件格式：.', { exact: true })).toBeVisible();
});
