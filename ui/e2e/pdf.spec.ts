import { expect as expectNow, test, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { EXTERNAL_URL, navigablePdf, simSunPdf } from '../pdf/engine/builtPdf';
import { downloadBytes, fixture, openApp, openFile } from './app';

// Starting the engine and drawing on a busy machine: wait for states, however long they take.
const expect = expectNow.configure({ timeout: 60_000 });

const SAVE = '保存批注 PDF';
const counter = (page: Page) => page.getByText(/^\d+ 页 · 批注 \d+$/).filter({ visible: true });
const layer = (page: Page, index: number) => page.locator(`[data-page-layer="${index}"]`);
const drawn = (page: Page, index: number) => page.locator(`[data-page="${index}"] canvas[data-drawn]`);

async function openPdf(page: Page, file: string | { name: string; bytes: Uint8Array }): Promise<void> {
  const payload = typeof file === 'string' ? await fixture(`pdf/fixtures/${file}`) : file;
  await openFile(page, payload);
}

/** A point on page `index` given as fractions of the displayed page, in window coordinates. */
async function at(page: Page, index: number, fx: number, fy: number): Promise<[number, number]> {
  const box = (await layer(page, index).filter({ visible: true }).boundingBox())!;
  return [box.x + fx * box.width, box.y + fy * box.height];
}

async function drag(page: Page, index: number, from: [number, number], to: [number, number]): Promise<void> {
  await page.mouse.move(...(await at(page, index, ...from)));
  await page.mouse.down();
  await page.mouse.move(...(await at(page, index, ...to)), { steps: 6 });
  await page.mouse.up();
}

function saved(bytes: Buffer): string {
  const file = path.join(mkdtempSync(path.join(tmpdir(), 'ql-pdf-')), 'saved.pdf');
  writeFileSync(file, bytes);
  return file;
}

/** Subtype and contents of every annotation in the file, page by page, as qpdf reads them. */
function annotationsOf(file: string, password?: string): [number, string, string | undefined][] {
  const args = ['--json', '--json-key=pages', '--json-key=qpdf', ...(password ? [`--password=${password}`] : []), file];
  const json = JSON.parse(execFileSync('qpdf', args).toString());
  const objects = json.qpdf[1];
  return json.pages.flatMap((p: { object: string }, n: number) => {
    let refs = objects[`obj:${p.object}`].value['/Annots'] ?? [];
    if (typeof refs === 'string') refs = objects[`obj:${refs}`].value;
    return (refs as string[]).map((r) => {
      const d = objects[`obj:${r}`].value;
      return [n, d['/Subtype'], d['/Contents']?.replace(/^u:/, '')];
    });
  });
}

async function clipboardText(page: Page): Promise<string> {
  return page.evaluate(() => navigator.clipboard.readText());
}

test.use({ viewport: { width: 1280, height: 1000 }, permissions: ['clipboard-read', 'clipboard-write'] });

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test.describe('on a high-density display', () => {
  test.use({ deviceScaleFactor: 2 });

  test('pages are drawn at zoom × pixel ratio, and zooming keeps the spot being read', async ({ page }) => {
    await openPdf(page, 'three-pages.pdf');
    await expect(counter(page)).toHaveText('3 页 · 批注 0');
    // Default: fit width, at most the natural size (612 pt = 816 px), drawn with two device pixels per px.
    await expect(drawn(page, 0)).toHaveAttribute('data-drawn', '1632x2112');
    expect((await layer(page, 0).boundingBox())!.width).toBeCloseTo(816, 0);

    // The top of page 2 in the middle of the view, then zoom in: the same spot stays put.
    const area = page.locator('[data-page="0"]').locator('xpath=../..');
    await area.evaluate((el) => {
      const p2 = el.querySelector<HTMLElement>('[data-page="1"]')!;
      el.scrollTop = p2.offsetTop + 300 - el.clientHeight / 3;
    });
    const before = (await layer(page, 1).boundingBox())!;
    const spotY = before.y + 300;
    await page.keyboard.press('Control+Equal');
    await expect(drawn(page, 1)).toHaveAttribute('data-drawn', `${Math.round(816 * 1.1 * 2)}x${Math.round(1056 * 1.1 * 2)}`);
    const after = (await layer(page, 1).boundingBox())!;
    expect(after.width).toBeCloseTo(816 * 1.1, 0);
    expect(after.y + 300 * 1.1).toBeCloseTo(spotY, -1);

    await page.getByLabel('缩放').selectOption('2');
    await expect(page.getByLabel('缩放')).toHaveValue('2');
    await page.screenshot({ path: '/tmp/pdfproto/zoom2.png' });
    // At 200 % a page is larger than the screen: only its part in and near the view is drawn, as sharp as the display.
    const drawnInView = () =>
      drawn(page, 1).evaluate((c: HTMLCanvasElement) => {
        const raster = c.getBoundingClientRect();
        const pageBox = c.parentElement!.getBoundingClientRect();
        const view = c.closest('[data-page]')!.parentElement!.parentElement!.getBoundingClientRect();
        return {
          sharp: Math.abs(c.width - raster.width * 2) <= 2,
          covers: raster.top <= Math.max(pageBox.top, view.top) + 1 && raster.bottom >= Math.min(pageBox.bottom, view.bottom) - 1,
          part: c.width * c.height < 3264 * 4224,
        };
      });
    await expect.poll(drawnInView).toEqual({ sharp: true, covers: true, part: true });
    await page.keyboard.press('Control+0');
    await expect(drawn(page, 1)).toHaveAttribute('data-drawn', '1632x2112');

    // Fit to width, then a narrower window: the spot a third down the view stays on the same place of the page.
    await page.getByLabel('缩放').selectOption('fit-width');
    await expect(drawn(page, 1)).toHaveAttribute('data-drawn', /.*/);
    const spotOf = () =>
      area.evaluate((el) => {
        const p2 = el.querySelector<HTMLElement>('[data-page="1"]')!;
        return (el.scrollTop + el.clientHeight / 3 - p2.offsetTop) / p2.offsetHeight;
      });
    await area.evaluate((el) => {
      const p2 = el.querySelector<HTMLElement>('[data-page="1"]')!;
      el.scrollTop = p2.offsetTop + p2.offsetHeight * 0.4 - el.clientHeight / 3;
    });
    const wide = await spotOf();
    await page.setViewportSize({ width: 900, height: 800 });
    await expect.poll(async () => (await layer(page, 1).boundingBox())!.width).toBeLessThan(800);
    expect(await spotOf()).toBeCloseTo(wide, 2);
  });
});

test('page field, keys, outline and links go where they point; an external link asks first', async ({ page }) => {
  await page.addInitScript(() => {
    (window as unknown as { opened: string[] }).opened = [];
    window.open = ((url: string) => {
      (window as unknown as { opened: string[] }).opened.push(url);
      return null;
    }) as typeof window.open;
  });
  await openApp(page);
  await openPdf(page, { name: 'guide.pdf', bytes: navigablePdf() });
  await expect(drawn(page, 0)).toBeVisible();
  const field = page.getByLabel('页码');
  await expect(field).toHaveValue('1');

  // The outline shows by itself for a file that has one; nested entries included.
  await page.getByRole('button', { name: 'Chapter One' }).click();
  await expect(field).toHaveValue('2');
  await page.getByRole('button', { name: 'Section Start' }).click();
  await expect(field).toHaveValue('1');

  // Internal link.
  await page.mouse.click(...(await at(page, 0, 0.2, 1 - 615 / 792)));
  await expect(field).toHaveValue('2');
  await page.keyboard.press('Home');
  await expect(field).toHaveValue('1');

  // External link: the address is shown; nothing opens unless confirmed.
  const answers = [false, true];
  const asked: string[] = [];
  page.on('dialog', async (d) => {
    asked.push(d.message());
    if (answers.shift()) await d.accept();
    else await d.dismiss();
  });
  for (let i = 0; i < 2; i++) await page.mouse.click(...(await at(page, 0, 0.2, 1 - 515 / 792)));
  await expect.poll(() => asked.length).toBe(2);
  expect(asked[0]).toContain(EXTERNAL_URL);
  await expect.poll(() => page.evaluate(() => (window as unknown as { opened: string[] }).opened)).toEqual([EXTERNAL_URL]);

  await field.fill('2');
  await field.press('Enter');
  await expect(field).toHaveValue('2');
  await page.locator('[data-page="0"]').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('End');
  await expect(field).toHaveValue('2');
  await page.keyboard.press('PageUp');
  await expect(field).toHaveValue('1');
});

test('selected text copies in reading order, Chinese without stray spaces; Ctrl+A takes the page', async ({ page }) => {
  await openPdf(page, { name: 'guide.pdf', bytes: navigablePdf() });
  await expect(drawn(page, 0)).toBeVisible();
  // "Hello PDF world" is set at 72 pt from the left, baseline 700 pt up, 24 pt high.
  await drag(page, 0, [70 / 612, 1 - 708 / 792], [260 / 612, 1 - 708 / 792]);
  await expect(page.locator('[data-selection]').first()).toBeVisible();
  await page.keyboard.press('Control+C');
  await expect.poll(() => clipboardText(page)).toBe('Hello PDF world');

  await openPdf(page, 'three-pages.pdf');
  await expect(drawn(page, 0).last()).toBeVisible();
  await page.locator('[data-page-layer="0"]:visible').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Control+C');
  await expect.poll(async () => (await clipboardText(page)).trim()).toBe('第一页 Page one');

  // A selection runs on over the next page: from "one" on page 1 to the end of 第二页 on page 2.
  await page.getByLabel('缩放').filter({ visible: true }).selectOption('0.5');
  await expect(drawn(page, 1).last()).toBeVisible();
  const from = await at(page, 0, 141 / 612, 80 / 792);
  const to = await at(page, 1, 102 / 612, 80 / 792);
  await page.mouse.move(...from);
  await page.mouse.down();
  await page.mouse.move(from[0] + 40, from[1] + 200, { steps: 4 });
  await page.mouse.move(...to, { steps: 4 });
  await page.mouse.up();
  await expect(page.locator('[data-page="1"] [data-selection]').filter({ visible: true })).not.toHaveCount(0);
  await page.keyboard.press('Control+C');
  await expect.poll(async () => (await clipboardText(page)).trim()).toBe('one\n第二页');
});

test('each annotation kind is saved as a PDF annotation after the original bytes; the copy reopens with them', async ({ page }) => {
  const original = navigablePdf();
  await openPdf(page, { name: '指南.PDF', bytes: original });
  await expect(drawn(page, 0)).toBeVisible();
  // The file's own note is listed.
  await expect(counter(page)).toHaveText('2 页 · 批注 1');

  // Highlight over text follows the selected line.
  await page.getByTitle('高亮', { exact: true }).click();
  await drag(page, 0, [70 / 612, 1 - 708 / 792], [260 / 612, 1 - 708 / 792]);
  await expect(counter(page)).toHaveText('2 页 · 批注 2');
  // Comment at the pressed point, in Chinese.
  await page.getByTitle('评论批注', { exact: true }).click();
  await page.mouse.click(...(await at(page, 0, 0.6, 0.5)));
  await page.getByPlaceholder('批注内容（Enter 确定）').fill('请核对数字');
  await page.keyboard.press('Enter');
  await expect(counter(page)).toHaveText('2 页 · 批注 3');
  await expect(page.locator('[data-note-label]', { hasText: '请核对数字' })).toBeVisible();
  // Freehand.
  await page.getByTitle('自由绘制', { exact: true }).click();
  await drag(page, 0, [0.2, 0.8], [0.5, 0.9]);
  await expect(counter(page)).toHaveText('2 页 · 批注 4');
  // Delete the file's own note from the list.
  await page.getByRole('tab', { name: '批注' }).click();
  const row = page.locator('[data-annotation]', { hasText: 'Existing note' });
  await row.getByRole('button', { name: '删除批注' }).click();
  await expect(counter(page)).toHaveText('2 页 · 批注 3');
  // And the freehand stroke with the Delete key, after selecting it on the page.
  await page.mouse.click(...(await at(page, 0, 0.35, 0.85)));
  await page.keyboard.press('Delete');
  await expect(counter(page)).toHaveText('2 页 · 批注 2');
  await page.getByTitle('自由绘制', { exact: true }).click();
  await drag(page, 0, [0.2, 0.8], [0.5, 0.9]);
  await expect(counter(page)).toHaveText('2 页 · 批注 3');

  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: SAVE }).click();
  const file = await download;
  expect(file.suggestedFilename()).toBe('指南_annotated.pdf');
  const bytes = await downloadBytes(file);
  expect(bytes.subarray(0, original.length).equals(Buffer.from(original))).toBe(true);
  const out = saved(bytes);
  execFileSync('qpdf', ['--check', out]);
  expect(execFileSync('pdfinfo', [out]).toString()).toMatch(/Pages:\s+2/);
  execFileSync('pdftoppm', ['-r', '20', '-f', '1', '-l', '1', out, path.join(path.dirname(out), 'p')]);
  expect(annotationsOf(out).filter(([, subtype]) => subtype !== '/Link')).toEqual([
    [0, '/Highlight', undefined],
    [0, '/Text', '请核对数字'],
    [0, '/Ink', undefined],
  ]);

  // The copy opens here with its annotations listed.
  await openPdf(page, { name: 'copy.pdf', bytes });
  await expect(counter(page)).toHaveText('2 页 · 批注 3');
});

test('a protected file asks for its password, again after a wrong one, and its annotated copy stays protected', async ({ page }) => {
  await openPdf(page, 'user-password.pdf');
  const dialog = page.getByRole('dialog', { name: '密码' });
  await expect(dialog).toBeVisible();
  await dialog.getByLabel('密码').fill('wrong');
  await dialog.getByRole('button', { name: '打开' }).click();
  await expect(dialog.getByText('密码不正确')).toBeVisible();
  await dialog.getByLabel('密码').fill('secret');
  await dialog.getByRole('button', { name: '打开' }).click();
  await expect(dialog).toBeHidden();
  await expect(counter(page)).toHaveText('3 页 · 批注 0');
  await expect(drawn(page, 0)).toBeVisible();

  await page.getByTitle('评论批注', { exact: true }).click();
  await page.mouse.click(...(await at(page, 0, 0.5, 0.5)));
  await page.getByPlaceholder('批注内容（Enter 确定）').fill('保密');
  await page.keyboard.press('Enter');
  await expect(counter(page)).toHaveText('3 页 · 批注 1');
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: SAVE }).click();
  const out = saved(await downloadBytes(await download));
  expect(() => execFileSync('qpdf', ['--check', out], { stdio: 'pipe' })).toThrow();
  execFileSync('qpdf', ['--check', '--password=secret', out]);
  expect(annotationsOf(out, 'secret')).toEqual([[0, '/Text', '保密']]);
});

test('a damaged PDF fails in plain Chinese with the engine message behind 详情, and offers no save', async ({ page }) => {
  await openPdf(page, { name: 'broken.pdf', bytes: Buffer.from('%PDF-1.7\nnot really a pdf') });
  await expect(page.getByRole('alert')).toContainText('无法打开：文件已损坏或不完整');
  await page.getByText('详情').click();
  await expect(page.getByRole('alert')).toContainText('PDFium');
  await expect(page.getByRole('button', { name: SAVE })).toHaveCount(0);
});

test('a hidden view gives back its page rasters and draws them again on return', async ({ page }) => {
  await openPdf(page, 'three-pages.pdf');
  await expect(drawn(page, 0)).toBeVisible();
  await openFile(page, { name: 'other.txt', bytes: Buffer.from('x') });
  await expect(page.locator('[data-page] canvas')).toHaveCount(0);
  await page.getByRole('tab', { name: 'three-pages.pdf' }).click();
  await expect(drawn(page, 0)).toBeVisible();
});

test('find reports hits page by page, counts them all and reveals each on its page', async ({ page }) => {
  await openPdf(page, { name: 'guide.pdf', bytes: navigablePdf() });
  await expect(drawn(page, 0)).toBeVisible();
  const view = page.locator('[data-pdf-view]').filter({ visible: true });
  // Driven as the frame's find bar drives it: search, then reveal by index.
  await view.evaluate((el) => {
    const w = window as unknown as { reports: [number, boolean][] };
    w.reports = [];
    (el as unknown as { qlFind: import('../frame/find').FindProvider }).qlFind.search('PAGE', (hits, done) => w.reports.push([hits, done]));
  });
  await expect.poll(() => page.evaluate(() => (window as unknown as { reports: [number, boolean][] }).reports.at(-1))).toEqual([2, true]);
  await view.evaluate((el) => (el as unknown as { qlFind: import('../frame/find').FindProvider }).qlFind.reveal(1));
  await expect(page.getByLabel('页码')).toHaveValue('2');
  await expect(page.locator('[data-page="1"] [data-find-current]')).toBeVisible();
  await expect(page.locator('[data-page="0"] [data-find-hit]')).toHaveCount(1);
  await view.evaluate((el) => (el as unknown as { qlFind: import('../frame/find').FindProvider }).qlFind.clear());
  await expect(page.locator('[data-find-hit], [data-find-current]')).toHaveCount(0);
});

test('Chinese in a font the file does not embed is drawn with the desktop’s Chinese face', async ({ page }) => {
  await openPdf(page, { name: 'songti.pdf', bytes: simSunPdf() });
  await expect(drawn(page, 0)).toBeVisible();
  // 宋体宋体 at 100 pt fills x 72–472, y 600–700 pt of the 612 × 792 pt page.
  const dark = await drawn(page, 0).evaluate((canvas: HTMLCanvasElement) => {
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const g = copy.getContext('2d')!;
    g.drawImage(canvas, 0, 0);
    const s = canvas.width / 612;
    const px = g.getImageData(Math.round(72 * s), Math.round(92 * s), Math.round(400 * s), Math.round(100 * s)).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i + 1] < 128) n++;
    return n / (px.length / 4);
  });
  expect(dark).toBeGreaterThan(0.05);
});

test('printing gives one sheet per page at each page’s own size, drawn by the engine, with none of the frame', async ({ page }) => {
  // window.print() only begins printing and marks the moment; the test takes the print media's PDF then.
  await page.evaluate(() => {
    window.print = () => {
      window.dispatchEvent(new Event('beforeprint'));
      (window as unknown as { qlPrinting: boolean }).qlPrinting = true;
    };
  });
  await openPdf(page, 'turned.pdf');
  await expect(drawn(page, 0)).toBeVisible();
  await page.keyboard.press('Control+P');
  await page.waitForFunction(() => (window as unknown as { qlPrinting?: boolean }).qlPrinting === true);
  await expect(page.locator('[data-print-view="pdf"]')).toHaveAttribute('data-print-page', '141.1mm 211.7mm');
  const file = saved(await page.pdf({ preferCSSPageSize: true, printBackground: true }));
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '3', file]).toString();
  expect(/Pages:\s+(\d+)/.exec(info)?.[1]).toBe('3');
  // The crop box of page 1 (400 × 600 pt), page 2 turned a quarter, page 3 cropped and turned.
  const sizes = [...info.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)/g)].map((m) => [Math.round(Number(m[1])), Math.round(Number(m[2]))]);
  expect(sizes).toEqual([[400, 600], [792, 612], [600, 400]]);
  // Each sheet is one picture of its page; no text of the application is printed.
  expect(execFileSync('pdfimages', ['-list', file]).toString().trim().split('\n').length - 2).toBe(3);
  expect(execFileSync('pdftotext', [file, '-']).toString().trim()).toBe('');

  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await expect(page.locator('[data-print-view]')).toHaveCount(0);
});
