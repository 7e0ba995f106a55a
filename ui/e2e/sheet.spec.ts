import { read, utils, write, type WorkBook } from '@e965/xlsx';
import { expect, test, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { downloadBytes, fixture, openApp, openFile } from './app';

const LONG_NAME = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd';

const switcher = (page: Page) => page.getByRole('button', { pressed: true }).locator('..').getByRole('button');
const cellInputs = (page: Page) => page.locator('[data-grid-area] input');
const saveButton = (page: Page) => page.getByRole('button', { name: /保存 \/ 另存为 xlsx/ });

async function gridTexts(page: Page): Promise<string[][]> {
  return page.locator('[data-grid-area] tr[data-row]').evaluateAll((rows) =>
    rows.map((row) => [
      row.querySelector('td')!.textContent ?? '',
      ...[...row.querySelectorAll('input')].map((input) => input.value),
    ]),
  );
}

async function save(page: Page): Promise<{ name: string; bytes: Buffer }> {
  const download = page.waitForEvent('download');
  await saveButton(page).click();
  const done = await download;
  return { name: done.suggestedFilename(), bytes: await downloadBytes(done) };
}

function sheetRows(workbook: WorkBook, name: string): unknown[][] {
  return utils.sheet_to_json(workbook.Sheets[name]!, { header: 1, defval: null });
}

/** Every sheet of a saved workbook as LibreOffice reads it, one CSV text per sheet name. */
function libreOfficeCsv(bytes: Buffer): Record<string, string> {
  const dir = mkdtempSync(path.join(tmpdir(), 'ql-sheet-'));
  try {
    writeFileSync(path.join(dir, 'saved.xlsx'), bytes);
    // UTF-8, comma, quote; the last option writes every sheet to saved-<name>.csv.
    const filter = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1';
    execFileSync('soffice', [`-env:UserInstallation=file://${dir}/profile`, '--headless', '--convert-to', filter, '--outdir', dir, path.join(dir, 'saved.xlsx')], { stdio: 'ignore', timeout: 90_000 });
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

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test('an .xlsx: switch sheets, edit numbers and texts, save every sheet as XLSX under the opened name', async ({ page }) => {
  await openFile(page, await fixture('sheet/fixtures/workbook.xlsx'));
  await expect(switcher(page)).toHaveText(['汇总', LONG_NAME.slice(0, 31), '偏移', '空表']);
  await expect(switcher(page).first()).toHaveClass('btn primary');
  await expect(page.getByText('解析中…')).toHaveCount(0);
  expect(await gridTexts(page)).toEqual([
    ['1', '名称', '42', '青岚'],
    ['2', '45292', '84', 'true'],
    ['3', '', '', ''],
    ['4', '-1.5', 'false', '隐藏行'],
  ]);

  await page.getByRole('button', { name: '偏移' }).click();
  expect(await gridTexts(page)).toEqual([['1', '1', '乙'], ['2', '丙', '4']]);
  await cellInputs(page).nth(0).fill(' 42 ');
  await cellInputs(page).nth(1).fill('1,000');
  await cellInputs(page).nth(2).fill('0x1A');
  await cellInputs(page).nth(3).fill('');

  await page.getByRole('button', { name: '汇总' }).click();
  await cellInputs(page).nth(0).fill('新名称');
  await page.getByRole('button', { name: '空表' }).click();
  expect(await gridTexts(page)).toEqual([['1', '']]);

  // Edits survive switching; a number shows its own text once the cell is left.
  await page.getByRole('button', { name: '偏移' }).click();
  expect(await gridTexts(page)).toEqual([['1', '42', '1,000'], ['2', '26', '']]);

  const saved = await save(page);
  expect(saved.name).toBe('workbook.xlsx');
  expect(saved.bytes.subarray(0, 2).toString('latin1')).toBe('PK');
  const workbook = read(saved.bytes);
  expect(workbook.SheetNames).toEqual(['汇总', LONG_NAME.slice(0, 31), '偏移', '空表']);
  expect(sheetRows(workbook, '汇总')).toEqual([
    ['新名称', 42, '青岚'],
    [45292, 84, true],
    ['', '', ''],
    [-1.5, false, '隐藏行'],
  ]);
  expect(workbook.Sheets['偏移']!['!ref']).toBe('A1:B2');
  expect(sheetRows(workbook, '偏移')).toEqual([[42, '1,000'], [26, '']]);
  expect(workbook.Sheets['偏移']!['B2']).toMatchObject({ t: 's', v: '' });
  await expect(saveButton(page)).toBeEnabled();

  expect(libreOfficeCsv(saved.bytes)).toMatchObject({
    '汇总': '新名称,42,青岚\n45292,84,TRUE\n,,\n-1.5,FALSE,隐藏行',
    '偏移': '42,"1,000"\n26,',
  });
});

test('an .xls is saved under its own name with XLSX content; long names are cut to 31', async ({ page }) => {
  await openFile(page, await fixture('sheet/fixtures/workbook.xls'));
  await expect(page.getByRole('button', { name: LONG_NAME, exact: true })).toBeVisible();
  await page.getByRole('button', { name: LONG_NAME }).click();
  await cellInputs(page).first().fill('2.5E-2');

  const saved = await save(page);
  expect(saved.name).toBe('workbook.xls');
  expect(saved.bytes.subarray(0, 2).toString('latin1')).toBe('PK');
  const workbook = read(saved.bytes);
  expect(workbook.SheetNames).toEqual(['汇总', LONG_NAME.slice(0, 31), '偏移', '空表']);
  expect(sheetRows(workbook, LONG_NAME.slice(0, 31))).toEqual([[0.025]]);

  expect(libreOfficeCsv(saved.bytes)).toMatchObject({ [LONG_NAME.slice(0, 31)]: '0.025', '偏移': '1,乙\n丙,4' });
});

test('content the codec refuses shows one sheet whose only cell holds the failure', async ({ page }) => {
  await openFile(page, await fixture('sheet/fixtures/png-image.xlsx'));
  await expect(cellInputs(page)).toHaveValue('解析失败：PNG Image File is not a spreadsheet');
  await expect(page.getByRole('button', { pressed: true })).toHaveCount(0);
  expect(await gridTexts(page)).toEqual([['1', '解析失败：PNG Image File is not a spreadsheet']]);
});

test('a large sheet draws the rows in view with their own numbers, and edits deep rows like any other', async ({ page }) => {
  const rows = Array.from({ length: 1000 }, (_, r) => Array.from({ length: 10 }, (_, c) => r * 10 + c));
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(rows), '大表');
  await openFile(page, { name: 'large.xlsx', bytes: new Uint8Array(write(workbook, { type: 'array', bookType: 'xlsx' })) });
  await expect(cellInputs(page).first()).toHaveValue('0');
  // Far fewer inputs than cells, yet the scrolling range of all rows.
  expect(await cellInputs(page).count()).toBeLessThan(2000);

  await page.locator('[data-grid-area]').evaluate((area) => {
    area.scrollTop = (area.scrollHeight - area.clientHeight) / 2;
  });
  const row = page.locator('[data-grid-area] tr[data-row]').filter({ has: page.getByRole('cell', { name: '500', exact: true }) });
  // Row 500 sits where it would in the full table: in the middle of the view.
  await expect(row).toBeInViewport();
  await expect(row.locator('input').first()).toHaveValue('4990');
  await row.locator('input').nth(3).fill('深处');
  await row.locator('input').nth(4).fill('7e2');

  const saved = await save(page);
  const back = sheetRows(read(saved.bytes), '大表');
  expect(back).toHaveLength(1000);
  expect(back[499]).toEqual([4990, 4991, 4992, '深处', 700, 4995, 4996, 4997, 4998, 4999]);
  expect(back[999]![9]).toBe(9999);
});

test('a workbook whose shared strings outweigh its sheet is read by both workers and shows every text in its place', async ({ page }) => {
  // Long unique texts make a shared-string table of some 12 MB beside a small sheet, so its last stretch is read by the other worker.
  const text = (r: number) => `第${r}行` + '青岚办公的长文本'.repeat(25);
  const rows = Array.from({ length: 20_000 }, (_, r) => [text(r + 1), r + 1]);
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(rows), '长文本');
  const bytes = new Uint8Array(write(workbook, { type: 'array', bookType: 'xlsx', bookSST: true, compression: true }));
  await openFile(page, { name: 'texts.xlsx', bytes });
  await expect(cellInputs(page).first()).toHaveValue(text(1));
  await expect(page.getByText('解析中…')).toHaveCount(0);

  const area = page.locator('[data-grid-area]');
  for (const share of [0.5, 0.9, 1]) {
    await area.evaluate((a, s) => (a.scrollTop = (a.scrollHeight - a.clientHeight) * s), share);
    const last = Math.min(20_000, Math.ceil(20_000 * share));
    const row = page.locator('[data-grid-area] tr[data-row]').filter({ has: page.getByRole('cell', { name: String(last), exact: true }) });
    await expect(row.locator('input').first()).toHaveValue(text(last));
    await expect(row.locator('input').nth(1)).toHaveValue(String(last));
  }
});
