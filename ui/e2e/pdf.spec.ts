import { expect, test, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { downloadBytes, fixture, openApp, openFile } from './app';

const SAVE = '保存批注 PDF';
const FAILURE_END = '（加密或损坏的 PDF 暂不支持）';

const counter = (page: Page) => page.getByText(/^\d+ 页 · 批注 \d+$/);
const loadingLine = (page: Page) => page.getByText('正在解析 PDF…');
const layer = (page: Page, index: number) => page.locator(`[data-page-layer="${index}"]`);

async function openPdf(page: Page, file: string, name?: string): Promise<void> {
  const payload = await fixture(`pdf/fixtures/${file}`);
  await openFile(page, { name: name ?? payload.name, bytes: payload.bytes });
}

async function waitDrawn(page: Page, pages: number): Promise<void> {
  await expect(loadingLine(page)).toBeHidden({ timeout: 60_000 });
  await expect(page.locator('[data-page-layer]')).toHaveCount(pages);
}

async function canvasSizes(page: Page): Promise<number[][]> {
  return page.locator('[data-page-layer]').evaluateAll((layers) =>
    layers.map((l) => {
      const c = l.parentElement!.querySelector('canvas')!;
      return [c.width, c.height];
    }),
  );
}

/** Drags on page `index` between two points given as fractions of the displayed page. */
async function drag(page: Page, index: number, from: [number, number], to: [number, number], steps = 5): Promise<void> {
  await layer(page, index).scrollIntoViewIfNeeded();
  const box = (await layer(page, index).boundingBox())!;
  const at = ([fx, fy]: [number, number]) => [box.x + fx * box.width, box.y + fy * box.height] as const;
  await page.mouse.move(...at(from));
  await page.mouse.down();
  await page.mouse.move(...at(to), { steps });
  await page.mouse.up();
}

async function pressAt(page: Page, index: number, [fx, fy]: [number, number]): Promise<void> {
  await layer(page, index).scrollIntoViewIfNeeded();
  const box = (await layer(page, index).boundingBox())!;
  await page.mouse.click(box.x + fx * box.width, box.y + fy * box.height);
}

/** RGBA of one canvas pixel, at fractions of the page. */
async function canvasPixel(page: Page, index: number, fx: number, fy: number): Promise<number[]> {
  return layer(page, index).evaluate(
    (l, [x, y]) => {
      const c = l.parentElement!.querySelector('canvas')!;
      return [...c.getContext('2d')!.getImageData(Math.floor(x * c.width), Math.floor(y * c.height), 1, 1).data];
    },
    [fx, fy],
  );
}

const tool = (page: Page, title: string) => page.getByTitle(title, { exact: true });

// Poppler is the independent reader of what we save.
function savedInfo(bytes: Buffer) {
  const dir = mkdtempSync(path.join(tmpdir(), 'ql-pdf-'));
  const file = path.join(dir, 'saved.pdf');
  writeFileSync(file, bytes);
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file]).toString())![1]);
  const images = execFileSync('pdfimages', ['-list', file])
    .toString()
    .split('\n')
    .slice(2)
    .filter((l) => l.trim())
    .map((l) => l.trim().split(/\s+/))
    .map((f) => ({ page: Number(f[0]), type: f[2], width: Number(f[3]), height: Number(f[4]), ppi: Math.min(Number(f[12]), Number(f[13])) }));
  return { file, dir, pages, images };
}

/** One page of a PDF rendered by poppler at the view's scale, as RGB rows. */
function popplerPage(file: string, pageNo: number) {
  const out = path.join(path.dirname(file), `p${pageNo}`);
  execFileSync('pdftoppm', ['-cropbox', '-r', '115.2', '-f', String(pageNo), '-l', String(pageNo), '-singlefile', file, out]);
  const ppm = readFileSync(`${out}.ppm`);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString('latin1'))!;
  const [width, height] = [Number(header[1]), Number(header[2])];
  const data = ppm.subarray(header[0].length);
  const at = (fx: number, fy: number) => {
    const i = (Math.floor(fy * height) * width + Math.floor(fx * width)) * 3;
    return [data[i], data[i + 1], data[i + 2]];
  };
  return { width, height, at, rows: data };
}

function pdfText(file: string): string {
  return execFileSync('pdftotext', ['-layout', file, '-']).toString();
}

/** A PDF written byte by byte from its objects (numbered from 1, the first being the catalog), with a correct cross-reference table. */
function buildPdf(objects: string[]): Buffer {
  let out = '%PDF-1.7\n';
  const offsets = objects.map((body, i) => {
    const at = out.length;
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  out += offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('');
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

const isHighlightYellow = ([r, g, b]: number[]) => r > 240 && g > 225 && b < 200 && b > 120;

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

// Tall enough that a whole Letter page is on screen for the pointer.
test.use({ viewport: { width: 1280, height: 1500 } });

test('draws every page in order at 1.6 pixels per unit and reloads from the kept bytes', async ({ page }) => {
  await openPdf(page, 'three-pages.pdf');
  await expect(counter(page)).toHaveText('3 页 · 批注 0');
  await waitDrawn(page, 3);
  expect(await canvasSizes(page)).toEqual([[979, 1267], [979, 1267], [979, 1267]]);
  const canvas = page.locator('canvas').first();
  expect(await canvas.evaluate((c) => c.style.maxWidth)).toBe('979.2px');
  await expect(tool(page, '高亮')).toBeVisible();
  await expect(page.getByRole('button', { name: SAVE })).toBeEnabled();

  // Another tab and back: a fresh view reads the same bytes again.
  await openFile(page, { name: 'other.txt', bytes: Buffer.from('x') });
  await page.getByRole('tab', { name: 'three-pages.pdf' }).click();
  await waitDrawn(page, 3);
  await expect(counter(page)).toHaveText('3 页 · 批注 0');
});

test.describe('in a short window', () => {
  test.use({ viewport: { width: 1280, height: 720 } });

  test('pages far from the view give back their rasters and are drawn again, annotations included', async ({ page }) => {
    await openPdf(page, 'three-pages.pdf');
    await waitDrawn(page, 3);
    const heights = () => page.locator('[data-page-layer]').evaluateAll((ls) => ls.map((l) => l.getBoundingClientRect().height));
    const placeHeights = await heights();
    expect((await canvasSizes(page))[2]).toEqual([0, 0]);

    await tool(page, '高亮').click();
    await drag(page, 0, [0.2, 0.1], [0.5, 0.2]);
    const highlighted = await canvasPixel(page, 0, 0.3, 0.15);
    expect(isHighlightYellow(highlighted)).toBe(true);

    await layer(page, 2).scrollIntoViewIfNeeded();
    await expect.poll(async () => (await canvasSizes(page))[2]).toEqual([979, 1267]);
    await expect.poll(async () => (await canvasSizes(page))[0]).toEqual([0, 0]);
    expect(await heights()).toEqual(placeHeights);

    await layer(page, 0).scrollIntoViewIfNeeded();
    await expect.poll(async () => (await canvasSizes(page))[0]).toEqual([979, 1267]);
    await expect.poll(() => canvasPixel(page, 0, 0.3, 0.15)).toEqual(highlighted);
    await expect(counter(page)).toHaveText('3 页 · 批注 1');
  });
});

test('shows turned and cropped pages as displayed', async ({ page }) => {
  await openPdf(page, 'turned.pdf');
  await waitDrawn(page, 3);
  expect(await canvasSizes(page)).toEqual([[640, 960], [1267, 979], [960, 640]]);
});

test('JPEG 2000 images and text in fonts that are not embedded are drawn', async ({ page }) => {
  await openPdf(page, 'jpx.pdf');
  await waitDrawn(page, 1);
  // Inside the picture (a red-to-blue gradient), below its white square.
  const [r, , b] = await canvasPixel(page, 0, 350 / 612, 1 - 420 / 792);
  expect(b > 150 && r < 120).toBe(true);

  await openPdf(page, 'cjk-font.pdf');
  await waitDrawn(page, 1);
  const inked = await layer(page, 0).evaluate((l) => {
    const c = l.parentElement!.querySelector('canvas')!;
    const { data } = c.getContext('2d')!.getImageData(0, 0, c.width, Math.floor(c.height * 0.25));
    let dark = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] < 300) dark++;
    return dark;
  });
  expect(inked).toBeGreaterThan(500);
});

test('failures show the engine message in the failure line', async ({ page }) => {
  await openFile(page, { name: 'not-a.pdf', bytes: Buffer.from('PK\u0003\u0004 this is no PDF at all') });
  const failure = page.getByText(/^解析失败：/);
  await expect(failure).toBeVisible();
  await expect(failure).toHaveText(new RegExp(`^解析失败：.+${FAILURE_END}$`));
  await expect(counter(page)).toHaveText('0 页 · 批注 0');
  await expect(page.locator('canvas')).toHaveCount(0);
  await expect(loadingLine(page)).toBeHidden();

  await openPdf(page, 'user-password.pdf');
  await expect(page.getByText(`解析失败：No password given${FAILURE_END}`)).toBeVisible();
  await expect(counter(page)).toHaveText('0 页 · 批注 0');
});

test('a page that cannot be read ends the load with the pages before it still shown', async ({ page }) => {
  const content = 'q 0 0 1 rg 72 600 200 100 re f Q';
  const bytes = buildPdf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R] /Count 3 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '42', // the second page is no page at all
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>',
  ]);
  await openFile(page, { name: 'broken-page.pdf', bytes });
  await expect(page.getByText(new RegExp(`^解析失败：.+${FAILURE_END}$`))).toBeVisible();
  await expect(page.getByText(/page dictionary kid/i)).toBeVisible();
  // The count is the engine's (it may drop the kid it cannot use); it stays after the failure.
  await expect(counter(page)).toHaveText(/^[23] 页 · 批注 0$/);
  await expect(page.locator('[data-page-layer]')).toHaveCount(1);
  expect((await canvasPixel(page, 0, 100 / 612, 1 - 650 / 792)).slice(0, 3)).toEqual([0, 0, 255]);
});

test('an owner-password file is shown but its save ends silently', async ({ page }) => {
  await openPdf(page, 'owner-only.pdf');
  await waitDrawn(page, 3);
  let downloads = 0;
  page.on('download', () => downloads++);
  await page.getByRole('button', { name: SAVE }).click();
  await expect(page.getByRole('button', { name: SAVE })).toBeEnabled();
  await page.waitForTimeout(500);
  expect(downloads).toBe(0);
  await expect(page.getByText(/^解析失败/)).toHaveCount(0);
});

test('each tool makes one annotation, drawn into its page', async ({ page }) => {
  await openPdf(page, 'three-pages.pdf');
  await waitDrawn(page, 3);

  // Highlight: one record per choice of the tool, then the tool is off again.
  await tool(page, '高亮').click();
  await expect(tool(page, '高亮')).toHaveClass(/active/);
  expect(await layer(page, 0).evaluate((l) => l.style.cursor)).toBe('crosshair');
  await drag(page, 0, [0.5, 0.4], [0.2, 0.3]);
  await expect(counter(page)).toHaveText('3 页 · 批注 1');
  await expect(tool(page, '高亮')).not.toHaveClass(/active/);
  expect(await layer(page, 0).evaluate((l) => l.style.cursor)).toBe('default');
  const highlighted = await canvasPixel(page, 0, 0.35, 0.35);
  expect(isHighlightYellow(highlighted)).toBe(true);

  // Too small a drag adds nothing; the tool still turns off.
  await tool(page, '高亮').click();
  await drag(page, 0, [0.6, 0.6], [0.605, 0.7]);
  await expect(counter(page)).toHaveText('3 页 · 批注 1');
  await expect(tool(page, '高亮')).not.toHaveClass(/active/);
  expect(await canvasPixel(page, 0, 0.602, 0.65)).toEqual([255, 255, 255, 255]);

  // Freehand on page 2, drawn in red.
  await tool(page, '自由绘制').click();
  await drag(page, 1, [0.1, 0.5], [0.9, 0.5], 20);
  await expect(counter(page)).toHaveText('3 页 · 批注 2');
  const [r, g, b] = await canvasPixel(page, 1, 0.5, 0.5);
  expect(r > 200 && g < 150 && b < 150).toBe(true);

  // Comment: blank text and Escape add nothing; Chinese text is drawn beside the marker.
  await tool(page, '评论批注').click();
  await pressAt(page, 0, [0.1, 0.8]);
  await expect(tool(page, '评论批注')).not.toHaveClass(/active/);
  const prompt = page.getByPlaceholder('批注内容（Enter 确定）');
  await expect(prompt).toBeFocused();
  await prompt.fill('   ');
  await prompt.press('Enter');
  await expect(prompt).toBeVisible();
  await prompt.press('Escape');
  await expect(prompt).toBeHidden();
  await expect(counter(page)).toHaveText('3 页 · 批注 2');

  await tool(page, '评论批注').click();
  await pressAt(page, 0, [0.1, 0.8]);
  await prompt.fill('  请核对金额  ');
  await page.getByRole('button', { name: '确定' }).click();
  await expect(prompt).toBeHidden();
  await expect(counter(page)).toHaveText('3 页 · 批注 3');
  const marker = await canvasPixel(page, 0, 0.1, 0.8);
  expect(marker.slice(0, 3)).toEqual([0x2e, 0x5b, 0xf0]);

  // Later annotations leave the first highlight's colour as it was.
  expect(await canvasPixel(page, 0, 0.35, 0.35)).toEqual(highlighted);
});

test('a drag released off its page stays open until released over that page', async ({ page }) => {
  await openPdf(page, 'three-pages.pdf');
  await waitDrawn(page, 3);
  await tool(page, '高亮').click();
  const box = (await layer(page, 0).boundingBox())!;
  const at = (fx: number, fy: number) => [box.x + fx * box.width, box.y + fy * box.height] as const;
  await page.mouse.move(...at(0.2, 0.2));
  await page.mouse.down();
  await page.mouse.move(box.x - 40, box.y + 100, { steps: 3 }); // off the page, left of it
  await page.mouse.up();
  await expect(counter(page)).toHaveText('3 页 · 批注 0');
  await expect(tool(page, '高亮')).toHaveClass(/active/);

  // Without a button held, a move over the page reshapes the preview.
  await page.mouse.move(...at(0.6, 0.5), { steps: 3 });
  expect(isHighlightYellow(await canvasPixel(page, 0, 0.4, 0.35))).toBe(true);
  // A press beside the page and a release over it end the open drag there.
  await page.mouse.move(box.x - 40, box.y + 100);
  await page.mouse.down();
  await page.mouse.move(...at(0.5, 0.4), { steps: 3 });
  await page.mouse.up();
  await expect(counter(page)).toHaveText('3 页 · 批注 1');
  expect(isHighlightYellow(await canvasPixel(page, 0, 0.45, 0.35))).toBe(true);
  expect(isHighlightYellow(await canvasPixel(page, 0, 0.55, 0.45))).toBe(false);
  await expect(tool(page, '高亮')).not.toHaveClass(/active/);
});

test('the prompt keeps inside the window near its bottom-right corner', async ({ page }) => {
  await openPdf(page, 'three-pages.pdf');
  await waitDrawn(page, 3);
  await tool(page, '评论批注').click();
  const box = (await layer(page, 0).boundingBox())!;
  const size = page.viewportSize()!;
  await page.mouse.click(Math.min(box.x + box.width, size.width) - 5, size.height - 5);
  const prompt = page.getByPlaceholder('批注内容（Enter 确定）').locator('..');
  const placed = (await prompt.boundingBox())!;
  expect([placed.x, placed.y]).toEqual([size.width - 340, size.height - 60]);
});

test('the copy lays an image of the annotations over annotated pages only', async ({ page }) => {
  await openPdf(page, 'three-pages.pdf', '合同.PDF');
  await waitDrawn(page, 3);
  const original = savedInfo(Buffer.from((await fixture('pdf/fixtures/three-pages.pdf')).bytes));
  const save = async () => {
    const downloading = page.waitForEvent('download');
    await page.getByRole('button', { name: SAVE }).click();
    const download = await downloading;
    await expect(page.getByRole('button', { name: SAVE })).toBeEnabled();
    return { name: download.suggestedFilename(), saved: savedInfo(await downloadBytes(download)) };
  };

  // Nothing drawn yet: every page stays as it was.
  const bare = await save();
  expect(bare.name).toBe('合同_annotated.pdf');
  expect([bare.saved.pages, bare.saved.images]).toEqual([3, []]);
  expect(pdfText(bare.saved.file)).toBe(pdfText(original.file));

  await tool(page, '评论批注').click();
  await pressAt(page, 0, [0.3, 0.5]);
  await page.getByPlaceholder('批注内容（Enter 确定）').fill('合同金额有误');
  await page.keyboard.press('Enter');
  await tool(page, '高亮').click();
  await drag(page, 2, [0.2, 0.2], [0.4, 0.3]);
  await expect(counter(page)).toHaveText('3 页 · 批注 2');

  const { name, saved } = await save();
  expect(name).toBe('合同_annotated.pdf');
  expect(saved.pages).toBe(3);
  // One image with its coverage mask on each annotated page, no larger than its annotations and finer than the view.
  expect(saved.images.map((i) => [i.page, i.type])).toEqual([[1, 'image'], [1, 'smask'], [3, 'image'], [3, 'smask']]);
  const highlight = saved.images[2];
  expect(highlight.width / 979 / 0.2).toBeGreaterThan(2.4);
  expect(highlight.width / 979 / 0.2).toBeLessThan(2.6);
  for (const image of saved.images) expect(image.ppi).toBeGreaterThanOrEqual(280);
  // The pages' own content stays: the same text, and the page without annotations looks exactly as before.
  expect(pdfText(saved.file)).toBe(pdfText(original.file));
  expect(popplerPage(saved.file, 2).rows.equals(popplerPage(original.file, 2).rows)).toBe(true);

  // The comment text is in the image: dark pixels right of the marker, where the source page is blank.
  const first = popplerPage(saved.file, 1);
  const row = [...Array(60).keys()].map((i) => first.at(0.3 + (12 + i) / 979, 0.5));
  expect(row.some(([r, g, b]) => r + g + b < 300)).toBe(true);
  const third = popplerPage(saved.file, 3);
  expect(isHighlightYellow(third.at(0.3, 0.25))).toBe(true);
  // It covers what the view showed, no more.
  expect([0.203, 0.397].map((x) => isHighlightYellow(third.at(x, 0.25)))).toEqual([true, true]);
  expect([0.197, 0.403].map((x) => isHighlightYellow(third.at(x, 0.25)))).toEqual([false, false]);
});

test('annotation images land where they were drawn on turned and cropped pages', async ({ page }) => {
  await openPdf(page, 'turned.pdf');
  await waitDrawn(page, 3);
  for (const index of [0, 1, 2]) {
    await tool(page, '高亮').click();
    await drag(page, index, [0.1, 0.1], [0.3, 0.2]);
  }
  await expect(counter(page)).toHaveText('3 页 · 批注 3');
  const downloading = page.waitForEvent('download');
  await page.getByRole('button', { name: SAVE }).click();
  const saved = savedInfo(await downloadBytes(await downloading));
  expect(saved.images.filter((i) => i.type === 'image').map((i) => i.page)).toEqual([1, 2, 3]);
  for (const pageNo of [1, 2, 3]) {
    const shown = popplerPage(saved.file, pageNo);
    const yellow = (points: [number, number][]) => points.map(([x, y]) => isHighlightYellow(shown.at(x, y)));
    expect(yellow([[0.11, 0.11], [0.29, 0.19], [0.2, 0.15]]), `page ${pageNo} inside`).toEqual([true, true, true]);
    expect(yellow([[0.09, 0.15], [0.31, 0.15], [0.2, 0.09], [0.2, 0.21]]), `page ${pageNo} around`).toEqual([false, false, false, false]);
  }
});
