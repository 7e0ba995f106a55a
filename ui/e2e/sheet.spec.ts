import { read, utils, write } from '@e965/xlsx';
import { expect, test, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { styledWorkbook } from '../sheet/styledWorkbook';
import { downloadBytes, fixture, openApp, openFile } from './app';
import { clickCell, doubleClickCell, drawnColourAt, gridCell } from './sheetGrid';

const LONG_NAME = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd';

const cell = gridCell;

/** Opens a workbook and waits until its grid is drawn (reading takes long on a busy machine). */
async function openWorkbook(page: Page, file: { name: string; bytes: Uint8Array | Buffer }): Promise<void> {
  await openFile(page, file);
  await expect(page.locator('[data-grid-area]:visible [data-cell]').first()).toBeVisible({ timeout: 90_000 });
}
const selectionOf = (page: Page) => page.locator('[data-selection]').getAttribute('data-selection');
const formulaBar = (page: Page) => page.getByRole('textbox', { name: '编辑栏' });
const addressBox = (page: Page) => page.getByRole('textbox', { name: '单元格地址' });
const saveButton = (page: Page) => page.locator('[data-sheet-save]');

async function save(page: Page): Promise<{ name: string; bytes: Buffer }> {
  const download = page.waitForEvent('download');
  await saveButton(page).click();
  const done = await download;
  return { name: done.suggestedFilename(), bytes: await downloadBytes(done) };
}

/** Every sheet of a saved workbook as LibreOffice shows it, one CSV text per sheet name. */
/** One LibreOffice profile for the whole file: making one is most of a first conversion's time. */
let profileDir: string | undefined;
test.afterAll(() => {
  if (profileDir) rmSync(profileDir, { recursive: true, force: true });
});

function libreOfficeCsv(bytes: Buffer, ext = 'xlsx'): Record<string, string> {
  profileDir ??= mkdtempSync(path.join(tmpdir(), 'ql-sheet-profile-'));
  const dir = mkdtempSync(path.join(tmpdir(), 'ql-sheet-'));
  try {
    writeFileSync(path.join(dir, `saved.${ext}`), bytes);
    // UTF-8, comma, quote, cells as shown; the last option writes every sheet to saved-<name>.csv.
    const filter = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1';
    execFileSync('soffice', [`-env:UserInstallation=file://${profileDir}`, '--headless', '--convert-to', filter, '--outdir', dir, path.join(dir, `saved.${ext}`)], { stdio: 'ignore', timeout: 600_000 });
    const out: Record<string, string> = {};
    for (const file of readdirSync(dir)) {
      const match = /^saved-(.*)\.csv$/.exec(file);
      if (match) out[match[1]!] = readFileSync(path.join(dir, file), 'utf8').trimEnd();
    }
    return out;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test.beforeEach(async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await openApp(page);
});

test('a workbook shows as the file shows it: formats, merges, hidden rows and columns, frozen header', async ({ page }) => {
  await openWorkbook(page, { name: 'styled.xlsx', bytes: await styledWorkbook() });
  await expect(cell(page, 'A2')).toHaveText('2/29/2024');
  const shown = { B2: '12.34%', C2: '¥1,234,567.89', E2: 'TRUE', A3: '2024-01-01', B3: '1,234,567', C3: '#DIV/0!', E3: '文本', C4: '3', C7: '3000' };
  for (const [ref, text] of Object.entries(shown)) await expect(cell(page, ref)).toHaveText(text);
  // Hidden column D and hidden row 5 are not drawn; the merged title spans A1:C1 as one cell.
  await expect(cell(page, 'D2')).toHaveCount(0);
  await expect(cell(page, 'A5')).toHaveCount(0);
  await expect(cell(page, 'B1')).toHaveCount(0);
  const title = await cell(page, 'A1').boundingBox();
  const c2 = await cell(page, 'C2').boundingBox();
  expect(Math.round(title!.x + title!.width)).toBe(Math.round(c2!.x + c2!.width));
  await expect(cell(page, 'A1')).toHaveCSS('font-weight', '700');
  // The title's yellow fill is drawn over its whole merge.
  expect(await drawnColourAt(page, title!.x + 3, title!.y + 3)).toEqual([255, 255, 0]);
  expect(await drawnColourAt(page, c2!.x + c2!.width - 4, title!.y + 3)).toEqual([255, 255, 0]);
  await expect(page.getByText('季度报表')).toBeVisible();
  // The frozen title row stays while the grid scrolls.
  await page.locator('[data-grid-area]').evaluate((area) => (area.scrollTop = 300));
  await expect(cell(page, 'A1')).toBeInViewport();
  await expect(page.getByRole('columnheader', { name: 'B', exact: true })).toBeInViewport();
});

test('moved, edited, copied and pasted like a spreadsheet, saved in place, opened by LibreOffice', async ({ page }) => {
  // LibreOffice's conversion takes minutes on a busy machine.
  test.setTimeout(900_000);
  await openWorkbook(page, { name: 'styled.xlsx', bytes: await styledWorkbook() });
  await expect(cell(page, 'A2')).toHaveText('2/29/2024');
  // The first cell below the frozen row is selected.
  expect(await selectionOf(page)).toBe('A2:A2');
  await page.keyboard.press('ArrowRight');
  await expect(addressBox(page)).toHaveValue('B2');
  await expect(formulaBar(page)).toHaveValue('0.1234');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await expect(addressBox(page)).toHaveValue('C4');
  await expect(formulaBar(page)).toHaveValue('=SUM(A4:B4)');

  // Typing replaces; Enter stores and moves down over the hidden row.
  await page.keyboard.type('9');
  await page.keyboard.press('Enter');
  await expect(cell(page, 'C4')).toHaveText('9');
  await expect(addressBox(page)).toHaveValue('C6');
  // F2 edits in place; Escape leaves the value as it was.
  await page.keyboard.press('F2');
  await page.keyboard.type('99');
  await page.keyboard.press('Escape');
  await expect(cell(page, 'C6')).toHaveText('300');
  // Tab moves right, Shift+Tab back; Delete clears.
  await page.keyboard.press('Tab');
  await expect(addressBox(page)).toHaveValue('E6');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await expect(addressBox(page)).toHaveValue('B6');
  await page.keyboard.press('Delete');
  await expect(cell(page, 'B6')).toHaveText('');

  // A double click edits in place; the formula bar edits the same cell.
  await doubleClickCell(page, 'B2');
  await page.keyboard.press('End');
  await page.keyboard.type('5');
  await page.keyboard.press('Enter');
  await expect(cell(page, 'B2')).toHaveText('12.35%');
  await clickCell(page, 'E3');
  await formulaBar(page).fill('新文本');
  await formulaBar(page).press('Enter');
  await expect(cell(page, 'E3')).toHaveText('新文本');

  // Shift+arrows select a range; Ctrl+C copies it as tab-separated text as shown.
  await clickCell(page, 'A6');
  await page.keyboard.press('Shift+ArrowDown');
  await page.keyboard.press('Shift+ArrowRight');
  expect(await selectionOf(page)).toBe('A6:B7');
  await page.keyboard.press('Control+c');
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('100\t\r\n1000\t2000');
  // Ctrl+V pastes a block from the selected cell.
  await clickCell(page, 'A9');
  await page.evaluate(() => navigator.clipboard.writeText('甲\t1\n乙\t2.5\n'));
  await page.keyboard.press('Control+v');
  await expect(cell(page, 'A10')).toHaveText('乙');
  await expect(cell(page, 'B10')).toHaveText('2.5');

  const saved = await save(page);
  expect(saved.name).toBe('styled.xlsx');
  const workbook = read(saved.bytes, { cellFormula: true, cellNF: true });
  const sheet = workbook.Sheets['报表']!;
  expect(sheet['C4']).toMatchObject({ v: 9 });
  expect(sheet['C4'].f).toBeUndefined();
  expect(sheet['C6']).toMatchObject({ f: 'A6+B6' });
  expect(sheet['B2']).toMatchObject({ v: 0.12345, z: '0.00%' });
  expect(sheet['A10']).toMatchObject({ v: '乙' });
  expect(sheet['B6']).toBeUndefined();
  expect(sheet['!merges']).toEqual([utils.decode_range('A1:C1')]);

  const csv = libreOfficeCsv(saved.bytes);
  expect(csv['报表']!.split('\n').slice(0, 4)).toEqual([
    '季度报表,,,,',
    '2/29/2024,12.35%,"¥1,234,567.89",7,TRUE',
    '2024-01-01,"1,234,567",#DIV/0!,,新文本',
    '1,2,9,,',
  ]);
  // LibreOffice recalculates on load: the shared formula still adds its row.
  expect(csv['报表']!.split('\n')[5]).toBe('100,,100,,');
});

test('typed formulas compute, edits recompute the formulas they feed, undo and redo step through edits, a drag past the edge scrolls on', async ({ page }) => {
  await openWorkbook(page, { name: 'styled.xlsx', bytes: await styledWorkbook() });
  await clickCell(page, 'E4');
  await page.keyboard.type('=SUM(A4:C4)*2');
  await page.keyboard.press('Enter');
  await expect(cell(page, 'E4')).toHaveText('12');
  await clickCell(page, 'A4');
  await page.keyboard.type('11');
  await page.keyboard.press('Enter');
  // C4 holds the file's =SUM(A4:B4): it follows the edit, and so does the typed formula.
  await expect(cell(page, 'C4')).toHaveText('13');
  await expect(cell(page, 'E4')).toHaveText('52');
  await clickCell(page, 'A9');
  await page.keyboard.type('2024-02-29');
  await page.keyboard.press('Enter');
  await expect(cell(page, 'A9')).toHaveText('2024-02-29');

  await page.keyboard.press('Control+z');
  await expect(cell(page, 'A9')).toHaveText('');
  await page.keyboard.press('Control+z');
  await expect(cell(page, 'A4')).toHaveText('1');
  await expect(cell(page, 'E4')).toHaveText('12');
  await page.keyboard.press('Control+y');
  await expect(cell(page, 'E4')).toHaveText('52');
  await page.keyboard.press('Control+Shift+z');
  await expect(cell(page, 'A9')).toHaveText('2024-02-29');

  const area = (await page.locator('[data-grid-area]:visible').boundingBox())!;
  const start = (await cell(page, 'B2').boundingBox())!;
  await page.mouse.move(start.x + 5, start.y + 5);
  await page.mouse.down();
  await page.mouse.move(start.x + 5, area.y + area.height + 40, { steps: 4 });
  await expect.poll(async () => Number(/^B2:B(\d+)$/.exec((await selectionOf(page)) ?? '')?.[1] ?? 0), { timeout: 60_000 }).toBeGreaterThan(60);
  await page.mouse.up();
});

test('edits survive a tab switch, and a hidden tab takes no keys', async ({ page }) => {
  await openWorkbook(page, { name: 'styled.xlsx', bytes: await styledWorkbook() });
  await clickCell(page, 'E6');
  await page.keyboard.type('留下');
  await page.keyboard.press('Enter');
  await openWorkbook(page, await fixture('sheet/fixtures/workbook.xlsx'));
  await expect(cell(page, 'A1')).toHaveText('名称');
  await page.keyboard.type('x');
  await page.keyboard.press('Enter');
  await page.getByRole('tab', { name: /styled\.xlsx/ }).click();
  await expect(cell(page, 'E6')).toHaveText('留下');
  await expect(addressBox(page)).toHaveValue('E7');
  await expect(cell(page, 'E7')).toHaveText('');
});

test('an .xls is saved as <name>.xlsx with its cells where they were', async ({ page }) => {
  test.setTimeout(900_000);
  await openWorkbook(page, await fixture('sheet/fixtures/workbook.xls'));
  await page.getByRole('button', { name: '偏移' }).click();
  await expect(cell(page, 'C3')).toHaveText('1');
  await clickCell(page, 'D3');
  await page.keyboard.type('2.5E-2');
  await page.keyboard.press('Enter');
  await page.getByRole('button', { name: '汇总' }).click();
  await expect(cell(page, 'A2')).toHaveText('2024-01-01');
  await expect(saveButton(page)).toHaveText('另存为 xlsx');

  const saved = await save(page);
  expect(saved.name).toBe('workbook.xlsx');
  const workbook = read(saved.bytes, { cellFormula: true, cellNF: true });
  expect(workbook.SheetNames).toEqual(['汇总', LONG_NAME.slice(0, 31), '偏移', '空表']);
  expect(workbook.Sheets['偏移']!['!ref']).toBe('C3:D4');
  expect(workbook.Sheets['偏移']!['D3']).toMatchObject({ v: 0.025 });
  expect(workbook.Sheets['汇总']!['B2']).toMatchObject({ f: 'B1*2' });
  expect(libreOfficeCsv(saved.bytes)).toMatchObject({ '偏移': ',,,\n,,,\n,,1,0.025\n,,丙,4' });
});

test('a file the reader refuses shows the failure outside the grid, with no save', async ({ page }) => {
  await openFile(page, await fixture('sheet/fixtures/png-image.xlsx'));
  await expect(page.getByRole('alert')).toContainText('无法打开：', { timeout: 90_000 });
  await expect(page.locator('[data-grid-area]')).toHaveCount(0);
  await expect(saveButton(page)).toHaveCount(0);
});

test('a large sheet draws the cells in view and edits deep rows like any other', async ({ page }) => {
  const rows = Array.from({ length: 5000 }, (_, r) => Array.from({ length: 10 }, (_, c) => r * 10 + c));
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(rows), '大表');
  await openWorkbook(page, { name: 'large.xlsx', bytes: new Uint8Array(write(workbook, { type: 'array', bookType: 'xlsx' })) });
  await expect(cell(page, 'A1')).toHaveText('0');
  expect(await page.locator('[data-cell]').count()).toBeLessThan(2000);
  await page.keyboard.press('Control+ArrowDown');
  await expect(addressBox(page)).toHaveValue('A5000');
  await expect(cell(page, 'A5000')).toBeInViewport();
  await page.keyboard.press('Control+Home');
  await page.keyboard.press('Control+End');
  await expect(addressBox(page)).toHaveValue('J5000');
  await page.locator('[data-grid-area]').evaluate((area) => (area.scrollTop = (area.scrollHeight - area.clientHeight) / 2));
  await expect(cell(page, 'D2550')).toBeInViewport();
  await clickCell(page, 'D2550');
  await page.keyboard.type('深处');
  await page.keyboard.press('Enter');
  // A typed number wider than a column without a width of its own widens it, in the view and the saved file.
  const narrow = (await cell(page, 'K2550').boundingBox())!.width;
  await clickCell(page, 'K2550');
  await page.keyboard.type('1234567.891');
  await page.keyboard.press('Enter');
  await expect(cell(page, 'K2550')).toHaveText('1234567.891');
  expect((await cell(page, 'K2550').boundingBox())!.width).toBeGreaterThan(narrow);
  const saved = await save(page);
  // Widths count characters of 7 px digits.
  const widened = read(saved.bytes, { cellStyles: true }).Sheets['大表']!['!cols']?.[10];
  expect(Math.round((widened?.width ?? 0) * 7)).toBe(Math.round((await cell(page, 'K2550').boundingBox())!.width));
  const back = utils.sheet_to_json<unknown[]>(read(saved.bytes).Sheets['大表']!, { header: 1 });
  expect(back[2549]).toEqual([25490, 25491, 25492, '深处', 25494, 25495, 25496, 25497, 25498, 25499, 1234567.891]);
  expect(back[4999]![9]).toBe(49999);
});

test('a long sheet shows its first rows while the rest is read; what is typed meanwhile stays, and saving waits for the whole', async ({ page }) => {
  const rows = Array.from({ length: 40_000 }, (_, r) => [`行${r + 1}`, r, r * 2, r % 2 === 0, r / 4]);
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(rows), '长表');
  utils.book_append_sheet(workbook, utils.aoa_to_sheet([['另一页']]), '二');
  await openWorkbook(page, { name: 'long.xlsx', bytes: new Uint8Array(write(workbook, { type: 'array', bookType: 'xlsx', bookSST: true })) });
  await expect(cell(page, 'A2')).toHaveText('行2');
  await clickCell(page, 'B2');
  await page.keyboard.type('先写');
  await page.keyboard.press('Enter');
  await expect(saveButton(page)).toBeEnabled({ timeout: 90_000 });
  await expect(cell(page, 'B2')).toHaveText('先写');
  await page.keyboard.press('Control+End');
  await expect(addressBox(page)).toHaveValue('E40000');
  await expect(page.getByText('二', { exact: true })).toBeVisible();
  const saved = await save(page);
  const back = utils.sheet_to_json<unknown[]>(read(saved.bytes).Sheets['长表']!, { header: 1 });
  expect(back[1]).toEqual(['行2', '先写', 2, false, 0.25]);
  expect(back).toHaveLength(40_000);
  expect(back[39_999]).toEqual(['行40000', 39_999, 79_998, false, 9999.75]);
});
