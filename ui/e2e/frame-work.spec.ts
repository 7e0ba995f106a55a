import { utils, write } from '@e965/xlsx';
import { expect, test, type Page } from '@playwright/test';
import { activeFileTab, openApp, openFile } from './app';
import { clickCell, gridCell } from './sheetGrid';

// The frame's promise that work is never lost: the edited dot, the close question, the keys, the
// save notice, the find bar and the tab strip, in Chromium against the built page.

const tabNames = (page: Page) => page.getByRole('tab').allTextContents();
const text = (content: string) => ({ name: '', bytes: Buffer.from(content) });

function workbook(): Buffer {
  const book = utils.book_new();
  utils.book_append_sheet(book, utils.aoa_to_sheet([['名称', '数量'], ['苹果', 3]]), 'Sheet1');
  return write(book, { type: 'buffer', bookType: 'xlsx' }) as Buffer;
}

async function openMany(page: Page, names: string[]) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  const dialog = await chooser;
  expect(dialog.isMultiple()).toBe(true);
  await dialog.setFiles(names.map((name) => ({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(name) })));
  await expect(page.getByRole('tab')).toHaveCount(names.length);
}

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test('the open dialog takes several files; keys close one tab and cycle through them', async ({ page }) => {
  await openMany(page, ['A.txt', 'B.txt', 'C.txt', 'D.txt']);
  expect(await tabNames(page)).toEqual(['A.txt', 'B.txt', 'C.txt', 'D.txt']);
  await expect(activeFileTab(page)).toHaveText('D.txt');

  await page.keyboard.press('Control+Tab');
  await expect(activeFileTab(page)).toHaveText('A.txt');
  await page.keyboard.press('Control+Shift+Tab');
  await expect(activeFileTab(page)).toHaveText('D.txt');
  await page.keyboard.press('Control+PageUp');
  await expect(activeFileTab(page)).toHaveText('C.txt');
  await page.keyboard.press('Control+PageDown');
  await expect(activeFileTab(page)).toHaveText('D.txt');

  await page.getByRole('tab', { name: 'B.txt' }).click();
  await page.keyboard.press('Control+w');
  await expect(page.getByRole('tab')).toHaveCount(3);
  await expect(activeFileTab(page)).toHaveText('C.txt'); // the right neighbour
  await page.getByRole('tab', { name: 'D.txt' }).click();
  await page.keyboard.press('Control+w');
  await expect(activeFileTab(page)).toHaveText('C.txt'); // the last tab: its left neighbour
  expect(await tabNames(page)).toEqual(['A.txt', 'C.txt']);
});

const sheetCell = gridCell;

/** Selects the cell and types a value over it, as a user does. */
async function typeInCell(page: Page, ref: string, text: string): Promise<void> {
  await clickCell(page, ref);
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await expect(sheetCell(page, ref)).toHaveText(text);
}

const topBarSave = (page: Page) => page.locator('header').getByRole('button', { name: '保存', exact: true });

test('an edited workbook shows a dot, asks before closing, and Ctrl+S saves with a notice', async ({ page }) => {
  await openFile(page, { name: '库存.xlsx', bytes: workbook() });
  await expect(sheetCell(page, 'B2')).toHaveText('3');
  await typeInCell(page, 'B2', '7');
  const dot = activeFileTab(page).getByTestId('edited-dot');
  await expect(dot).toBeVisible();

  // Another tab and back: the edit is still there, the file not read again.
  await openFile(page, { name: 'notes.txt', bytes: Buffer.from('x') });
  await page.getByRole('tab', { name: '库存.xlsx' }).click();
  await expect(sheetCell(page, 'B2')).toHaveText('7');
  await expect(dot).toBeVisible();

  // Ctrl+W asks; Esc is 取消 and keeps the tab and the edit.
  await page.keyboard.press('Control+w');
  const question = page.getByRole('dialog');
  await expect(question).toContainText('是否保存对「库存.xlsx」的修改？');
  await expect(question.getByRole('button', { name: '保存', exact: true })).toBeFocused();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await expect(question.getByRole('button', { name: '保存', exact: true })).toBeFocused(); // focus stays inside
  await page.keyboard.press('Escape');
  await expect(question).toHaveCount(0);
  await expect(sheetCell(page, 'B2')).toHaveText('7');

  // Ctrl+S from the grid: the view's own save, then a notice naming the file.
  await clickCell(page, 'B2');
  const download = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  expect((await download).suggestedFilename()).toBe('库存.xlsx');
  const notice = page.getByRole('status').getByTestId('notice');
  await expect(notice).toContainText('已保存到「下载」：库存.xlsx');
  await expect(dot).toHaveCount(0);
  await expect(notice).toHaveCount(0, { timeout: 30_000 }); // closes by itself

  // Saved: closing no longer asks. Edited again: 不保存 closes without a download.
  await typeInCell(page, 'B2', '8');
  await expect(dot).toBeVisible();
  await activeFileTab(page).getByRole('button', { name: '关闭' }).click();
  await question.getByRole('button', { name: '不保存' }).click();
  expect(await tabNames(page)).toEqual(['notes.txt']);
});

test('the top bar saves the active tab; a view without a save says so', async ({ page }) => {
  await openFile(page, { name: 'notes.txt', bytes: Buffer.from('x') });
  await expect(topBarSave(page)).toBeDisabled();
  await page.keyboard.press('Control+s');
  await expect(page.getByTestId('notice')).toContainText('当前文档不能保存');

  await openFile(page, { name: '库存.xlsx', bytes: workbook() });
  await expect(sheetCell(page, 'B2')).toHaveText('3');
  const download = page.waitForEvent('download');
  await topBarSave(page).click();
  expect((await download).suggestedFilename()).toBe('库存.xlsx');
  await expect(page.getByTestId('notice').last()).toContainText('已保存到「下载」：库存.xlsx');
});

test('Ctrl+F opens one find bar; a view without find says so; Esc closes it', async ({ page }) => {
  await page.keyboard.press('Control+f');
  await expect(page.getByRole('search')).toHaveCount(0); // no tab, no bar
  await openFile(page, { ...text('x'), name: 'notes.txt' });
  await page.keyboard.press('Control+f');
  const bar = page.getByRole('search');
  await expect(bar).toBeVisible();
  await expect(bar.getByRole('textbox')).toBeFocused();
  await expect(bar.getByTestId('find-count')).toHaveText('此文档不支持查找');
  await page.keyboard.press('Escape');
  await expect(bar).toHaveCount(0);
});

test('a full tab strip scrolls, keeps the active tab in view and lists every tab', async ({ page }) => {
  const names = Array.from({ length: 15 }, (_, i) => `第${i + 1}份很长的文件名称.txt`);
  await openMany(page, names);
  const strip = page.getByRole('tablist');
  const inView = async () => {
    const [tab, box] = [await activeFileTab(page).boundingBox(), await strip.boundingBox()];
    return !!tab && !!box && tab.x >= box.x - 1 && tab.x + tab.width <= box.x + box.width + 1;
  };
  expect(await inView()).toBe(true);
  await page.keyboard.press('Control+Tab'); // wraps to the first, far left
  await expect(activeFileTab(page)).toContainText('第1份');
  await expect.poll(inView).toBe(true);

  await page.getByRole('button', { name: '全部标签页' }).click();
  const list = page.getByRole('menu');
  await expect(list.getByRole('menuitemradio')).toHaveCount(15);
  await list.getByRole('menuitemradio', { name: '第12份很长的文件名称.txt' }).click();
  await expect(activeFileTab(page)).toContainText('第12份');
  await expect.poll(inView).toBe(true);
});

test('files dropped on the page open as tabs in order and never replace the page', async ({ page }) => {
  await page.evaluate(() => {
    const data = new DataTransfer();
    for (const name of ['甲.txt', '乙.txt']) data.items.add(new File(['x'], name));
    for (const type of ['dragover', 'drop']) {
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }
  });
  await expect(page.getByRole('tab')).toHaveCount(2);
  expect(await tabNames(page)).toEqual(['甲.txt', '乙.txt']);
  expect(page.url()).toMatch(/index\.html$/);
});

test('the theme follows the desktop until the user picks one', async ({ page }) => {
  const html = page.locator('html');
  await page.emulateMedia({ colorScheme: 'dark' });
  await expect(html).toHaveAttribute('data-theme', 'dark');
  await page.emulateMedia({ colorScheme: 'light' });
  await expect(html).toHaveAttribute('data-theme', 'light');
  await page.getByTitle('切换深色').click();
  expect(await page.evaluate(() => localStorage.getItem('ql_theme'))).toBe('dark');
  await page.emulateMedia({ colorScheme: 'light' });
  await page.reload();
  await expect(html).toHaveAttribute('data-theme', 'dark');
});
