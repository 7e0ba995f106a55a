import { expect, test, type Page } from '@playwright/test';
import JSZip from 'jszip';
import PptxGenJS from 'pptxgenjs';
import { downloadBytes, fixture, libreOffice, openApp, openFile } from './app';

// Reading and presenting a deck as a user does: keys, the thumbnail strip, speaker notes, the
// full-screen show, and a text changed on the slide itself, saved and opened again.

const counter = (page: Page) => page.getByText(/^\d+ \/ \d+$/).filter({ visible: true });
const slideArea = (page: Page) => page.getByTestId('slide').filter({ visible: true });
const show = (page: Page) => page.getByTestId('slide-show');

const lo = libreOffice();
test.afterAll(() => lo.dispose());

/** A three-slide deck written by pptxgenjs, with speaker notes on the second slide only. */
async function notesDeck(): Promise<Buffer> {
  const pres = new PptxGenJS();
  pres.layout = 'LAYOUT_16x9';
  ['第一页', '第二页', '第三页'].forEach((title, i) => {
    const slide = pres.addSlide();
    slide.addText(title, { x: 0.5, y: 0.5, w: 9, h: 1, fontSize: 32 });
    if (i === 1) slide.addNotes('讲到这里停一下\n然后看图表');
  });
  return (await pres.write({ outputType: 'nodebuffer' })) as Buffer;
}

test.beforeEach(async ({ page }) => {
  await openApp(page);
});

test('keys and the thumbnail strip move through the slides, the current one marked', async ({ page }) => {
  await openFile(page, await fixture('slides/fixtures/weekly.pptx'));
  await expect(counter(page)).toHaveText('1 / 3');
  const thumbs = page.getByTestId('thumbnail');
  await expect(thumbs).toHaveCount(3);
  await expect(thumbs.nth(0)).toHaveAttribute('aria-current', 'true');
  // Thumbnails are drawn once the page is idle.
  await expect(thumbs.nth(2).locator('svg')).toHaveCount(1);

  await page.keyboard.press('ArrowRight');
  await expect(counter(page)).toHaveText('2 / 3');
  await page.keyboard.press('PageDown');
  await expect(counter(page)).toHaveText('3 / 3');
  await page.keyboard.press('Home');
  await expect(counter(page)).toHaveText('1 / 3');
  await page.keyboard.press('End');
  await expect(counter(page)).toHaveText('3 / 3');
  await page.keyboard.press('ArrowUp');
  await expect(counter(page)).toHaveText('2 / 3');
  await expect(thumbs.nth(1)).toHaveAttribute('aria-current', 'true');

  await thumbs.nth(0).click();
  await expect(counter(page)).toHaveText('1 / 3');
  await expect(thumbs.nth(0)).toHaveAttribute('aria-current', 'true');
});

test('speaker notes show under the slide when the deck has them, and can be hidden', async ({ page }) => {
  await openFile(page, { name: '备注.pptx', bytes: await notesDeck() });
  await expect(counter(page)).toHaveText('1 / 3');
  const notes = page.getByTestId('notes');
  await expect(notes).toHaveText('本页无备注');
  await page.keyboard.press('ArrowRight');
  await expect(notes).toContainText('讲到这里停一下');
  await expect(notes).toContainText('然后看图表');
  await page.getByRole('button', { name: '备注', exact: true }).click();
  await expect(notes).toHaveCount(0);

  // A deck without notes opens with the pane hidden.
  await openApp(page);
  await openFile(page, await fixture('slides/fixtures/weekly.pptx'));
  await expect(counter(page)).toHaveText('1 / 3');
  await expect(page.getByTestId('notes')).toHaveCount(0);
});

test('F5 presents full screen from the first slide, steps, goes to a number, blacks out and ends where it was', async ({ page }) => {
  await openFile(page, await fixture('slides/fixtures/weekly.pptx'));
  await expect(counter(page)).toHaveText('1 / 3');
  await page.keyboard.press('End');
  await expect(counter(page)).toHaveText('3 / 3');

  await page.keyboard.press('F5');
  await expect(show(page)).toHaveAttribute('data-index', '0');
  await expect(show(page).locator('svg').filter({ visible: true })).toHaveCount(1);
  await expect.poll(() => page.evaluate(() => document.fullscreenElement?.getAttribute('data-testid') ?? null)).toBe('slide-show');
  await page.keyboard.press('ArrowRight');
  await expect(show(page)).toHaveAttribute('data-index', '1');
  await page.keyboard.press('Space');
  await expect(show(page)).toHaveAttribute('data-index', '2');
  await page.keyboard.press('Backspace');
  await expect(show(page)).toHaveAttribute('data-index', '1');
  await page.keyboard.press('1');
  await page.keyboard.press('Enter');
  await expect(show(page)).toHaveAttribute('data-index', '0');
  await page.keyboard.press('b');
  await expect(show(page)).toHaveAttribute('data-black', '1');
  await expect(show(page).locator('svg')).toHaveCount(0);
  await page.keyboard.press('b');
  await expect(show(page)).toHaveAttribute('data-black', '0');
  await show(page).click();
  await expect(show(page)).toHaveAttribute('data-index', '1');

  await page.keyboard.press('Escape');
  await expect(show(page)).toHaveCount(0);
  await expect(counter(page)).toHaveText('2 / 3');

  // Shift+F5 starts from the slide shown.
  await page.keyboard.press('Shift+F5');
  await expect(show(page)).toHaveAttribute('data-index', '1');
  await page.keyboard.press('Escape');
  await expect(show(page)).toHaveCount(0);
});

test('a text edited on the slide keeps its formatting, splits a paragraph on Enter, saves in place and opens again', async ({ page }) => {
  const deck = await fixture('slides/fixtures/weekly.pptx');
  await openFile(page, deck);
  await expect(counter(page)).toHaveText('1 / 3');
  await slideArea(page).locator('svg text', { hasText: '青岚周报' }).dblclick();
  const editor = page.getByTestId('text-editor');
  await expect(editor).toBeVisible();
  // The editor draws the run at its own size, as the slide shows it.
  const size = await editor.locator('span[data-run]').first().evaluate((s) => parseFloat(getComputedStyle(s).fontSize));
  const shown = await slideArea(page).locator('svg text', { hasText: '青岚周报' }).evaluate((t) => {
    const svg = (t as SVGTextElement).ownerSVGElement!;
    return (Number(t.getAttribute('font-size')) * svg.getBoundingClientRect().width) / svg.viewBox.baseVal.width;
  });
  expect(Math.abs(size - shown) / shown).toBeLessThan(0.05);
  await page.keyboard.press('End');
  await page.keyboard.type('（终稿）');
  await page.keyboard.press('Enter');
  await page.keyboard.type('副标题');
  await page.keyboard.press('Escape');
  await expect(editor).toHaveCount(0);
  await expect(slideArea(page).locator('svg')).toContainText('青岚周报（终稿）');
  await expect(slideArea(page).locator('svg')).toContainText('副标题');

  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: /保存文本修改/ }).click();
  const saved = await downloadBytes(await download);

  const before = await JSZip.loadAsync(deck.bytes);
  const after = await JSZip.loadAsync(saved);
  for (const name of Object.keys(before.files)) {
    if (name === 'ppt/slides/slide1.xml' || before.files[name].dir) continue;
    expect(Buffer.from(await after.file(name)!.async('uint8array')).equals(Buffer.from(await before.file(name)!.async('uint8array'))), name).toBe(true);
  }
  const part = await after.file('ppt/slides/slide1.xml')!.async('string');
  expect(part).toContain('青岚周报（终稿）');
  expect(part).toContain('副标题');

  await openFile(page, { name: '终稿.pptx', bytes: saved });
  await expect(counter(page)).toHaveText('1 / 3');
  await expect(slideArea(page).locator('svg')).toContainText('青岚周报（终稿）');
  await expect(slideArea(page).locator('svg')).toContainText('副标题');
  const pdf = await lo.convert(saved, '终稿.pptx', 'pdf', 'pdf');
  expect(pdf.length).toBeGreaterThan(1000);
});

test('a SmartArt text edited on the slide changes the diagram’s data and drawing together, in place', async ({ page }) => {
  // The fidelity benchmark's SmartArt deck (generated), written again by LibreOffice.
  const { smartArtDeck } = await import(new URL('../../bench/80-slides-fidelity-decks.mjs', import.meta.url).href);
  // Named .ppsx so that LibreOffice's .pptx does not overwrite its source.
  const deck = await lo.convert(Buffer.from(smartArtDeck()), 'smartart.ppsx', 'pptx', 'pptx');
  await openFile(page, { name: 'smartart.pptx', bytes: deck });
  await expect(counter(page)).toHaveText('1 / 3');
  await page.keyboard.press('ArrowRight');
  await expect(counter(page)).toHaveText('2 / 3');
  await slideArea(page).locator('svg text', { hasText: 'Draw' }).dblclick();
  const editor = page.getByTestId('text-editor');
  await expect(editor).toBeVisible();
  await page.keyboard.press('End');
  // A diagram's paragraphs are its data points': Enter adds none.
  await page.keyboard.press('Enter');
  await page.keyboard.type(' & sketch');
  await page.keyboard.press('Escape');
  await expect(editor).toHaveCount(0);
  await expect(slideArea(page).locator('svg')).toContainText('Draw & sketch');

  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: /保存文本修改/ }).click();
  const saved = await downloadBytes(await download);

  const before = await JSZip.loadAsync(deck);
  const after = await JSZip.loadAsync(saved);
  const diagramParts = new Set<string>();
  for (const name of Object.keys(before.files)) {
    if (before.files[name].dir) continue;
    const was = await before.file(name)!.async('string');
    const now = await after.file(name)!.async('string');
    if (was === now) continue;
    diagramParts.add(name);
    // Only the edited text changed, in both copies.
    expect(now, name).toBe(was.replace('>Draw<', '>Draw &amp; sketch<'));
  }
  expect([...diagramParts].sort()).toEqual(['ppt/diagrams/data2.xml', 'ppt/diagrams/drawing2.xml']);

  await openFile(page, { name: 'smartart-2.pptx', bytes: saved });
  await expect(counter(page)).toHaveText('1 / 3');
  await page.keyboard.press('ArrowRight');
  await expect(counter(page)).toHaveText('2 / 3');
  await expect(slideArea(page).locator('svg')).toContainText('Draw & sketch');
});
