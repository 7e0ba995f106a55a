import { expect, test, type Page } from '@playwright/test';
import PptxGenJS from 'pptxgenjs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { build, type Rolldown } from 'vite';
import { pdfFacts } from './pdfFacts';

// What printing gives, rendered by Chromium's own PDF output of the print media while the print
// tree is in place: only the document, page for page, at the document's page size.
async function bundle(entry: string, name: string): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    root: path.dirname(entry),
    define: { 'process.env.NODE_ENV': '"production"' },
    build: { write: false, minify: false, lib: { entry, name, formats: ['iife'] } },
  });
  return (result as Rolldown.RolldownOutput[])[0].output[0].code;
}

/**
 * Loads a bundled print harness into an empty page. window.print() only begins printing (as
 * WebKit's does once the dialog closes) and marks the moment: the test takes the print media's PDF
 * then, and ends printing with afterprint.
 */
async function startHarness(page: Page, harness: string) {
  await page.setContent('<!doctype html><html lang="zh-CN"><meta charset="utf-8"><body><div id="root"></div></body></html>');
  await page.addScriptTag({ content: harness });
  await page.evaluate(() => {
    window.print = () => {
      window.dispatchEvent(new Event('beforeprint'));
      (window as unknown as { qlPrinting: boolean }).qlPrinting = true;
    };
  });
}

type Harness = { QlPrint: typeof import('./print/slidesHarness') };

/** Prints a deck through the harness; the print media's PDF and the print root's stated paper. */
async function printDeck(page: Page, deck: Buffer, name: string, layout: 'slides' | 'notes', slideCount: number) {
  const harness = await bundle(path.resolve(import.meta.dirname, 'print/slidesHarness.tsx'), 'QlPrint');
  await startHarness(page, harness);
  const count = await page.evaluate(([bytes, n, l]) => (window as unknown as Harness).QlPrint.start(bytes as number[], n as string, l as 'slides' | 'notes'), [[...deck], name, layout] as const);
  expect(count).toBe(slideCount);
  await page.evaluate(() => (window as unknown as Harness).QlPrint.requestPrint());
  await page.waitForFunction(() => (window as unknown as { qlPrinting?: boolean }).qlPrinting === true);
  expect(await page.title()).toBe(name);
  const paper = await page.locator('#ql-print-root > div').getAttribute('data-print-page');
  const facts = await pdfFacts(await page.pdf({ preferCSSPageSize: true, printBackground: true }));
  const [w, h] = facts.size.split(' x ').map(Number);
  return { ...facts, w, h, paper };
}

test('a deck prints one landscape page per slide at the deck’s size, with none of the frame', async ({ page }) => {
  test.setTimeout(300_000); // bundling the harness is slow on a busy machine
  const deck = await readFile(path.resolve(import.meta.dirname, '../slides/fixtures/weekly.pptx'));
  const facts = await printDeck(page, deck, '青岚周报.pptx', 'slides', 3);

  expect(facts.pages).toBe(3);
  // 10080625 × 5670550 EMU = 793.75 × 446.5 pt, landscape.
  expect(Math.abs(facts.w - 793.75)).toBeLessThan(1.5);
  expect(Math.abs(facts.h - 446.5)).toBeLessThan(1.5);
  expect(facts.paper).toBe('280.02mm 157.52mm');
  const pages = facts.text.split('\f');
  expect(pages[0]).toContain('青岚周报');
  expect(pages[1]).toContain('本周数据');
  expect(pages[2]).toContain('谢谢');
  for (const frameText of ['打开', '最近打开', '侧栏标签', '青岚周报.pptx', '屏幕上的幻灯片视图', '正在准备打印']) {
    expect(facts.text).not.toContain(frameText);
  }

  // After printing the tree goes and the screen is as before.
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await expect(page.locator('#ql-print-root')).toHaveCount(0);
  expect(await page.title()).toBe('');
});

test('a sheet prints its used range in pages at the file’s paper, the frozen header row on each, with none of the frame', async ({ page }) => {
  test.setTimeout(300_000);
  const harness = await bundle(path.resolve(import.meta.dirname, 'print/sheetHarness.tsx'), 'QlSheetPrint');
  // 100 rows under a frozen header, landscape A4; the total is a formula the file holds no result for.
  const rows = [`<row r="1"><c r="A1" t="inlineStr"><is><t>名称</t></is></c><c r="B1" t="inlineStr"><is><t>金额</t></is></c></row>`];
  for (let r = 2; r <= 100; r++) rows.push(`<row r="${r}"><c r="A${r}" t="inlineStr"><is><t>第${r - 1}项</t></is></c><c r="B${r}"><v>${r - 1}</v></c></row>`);
  rows.push('<row r="101"><c r="A101" t="inlineStr"><is><t>合计</t></is></c><c r="B101"><f>SUM(B2:B100)</f><v></v></c></row>');
  const sheetXml =
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
    '<dimension ref="A1:B101"/><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>' +
    `<sheetData>${rows.join('')}</sheetData><pageSetup orientation="landscape" paperSize="9"/></worksheet>`;
  const { xlsxPackage } = await import('../sheet/testWorkbooks');
  const workbook = await xlsxPackage({ sheets: [{ name: '清单', xml: sheetXml }] });

  await startHarness(page, harness);
  type Harness = { QlSheetPrint: typeof import('./print/sheetHarness') };
  await page.evaluate((bytes) => (window as unknown as Harness).QlSheetPrint.start(bytes, '清单.xlsx'), [...workbook]);
  await page.evaluate(() => (window as unknown as Harness).QlSheetPrint.requestPrint());
  await page.waitForFunction(() => (window as unknown as { qlPrinting?: boolean }).qlPrinting === true);
  await expect(page.locator('#ql-print-root [data-print-page]')).toHaveAttribute('data-print-page', '297mm 210mm');
  const facts = await pdfFacts(await page.pdf({ preferCSSPageSize: true, printBackground: true }));

  // 101 rows of 20 px: 31 on the first landscape page, then 30 under the repeated header.
  expect(facts.pages).toBe(4);
  const [w, h] = facts.size.split(' x ').map(Number);
  expect(Math.abs(w - 841.89)).toBeLessThan(1.5);
  expect(Math.abs(h - 595.28)).toBeLessThan(1.5);
  const pages = facts.text.split('\f').slice(0, 4);
  for (const text of pages) expect(text).toContain('名称');
  expect(pages[0]).toContain('第30项');
  expect(pages[3]).toContain('合计');
  expect(pages[3]).toContain('4950');
  for (const frameText of ['打开', '最近打开', '侧栏标签', '清单.xlsx', '屏幕上的表格视图', '正在准备打印']) expect(facts.text).not.toContain(frameText);
});

test('notes pages print each slide above its own speaker notes, one portrait page per slide at the deck’s notes size', async ({ page }) => {
  test.setTimeout(300_000);
  const pres = new PptxGenJS();
  pres.layout = 'LAYOUT_16x9';
  ['开场', '数据', '结尾'].forEach((title, i) => {
    const slide = pres.addSlide();
    slide.addText(title, { x: 0.5, y: 0.5, w: 9, h: 1, fontSize: 32 });
    if (i < 2) slide.addNotes(i === 0 ? '先问候听众' : '强调增长\n再看图表');
  });
  const deck = (await pres.write({ outputType: 'nodebuffer' })) as Buffer;
  const facts = await printDeck(page, deck, '备注.pptx', 'notes', 3);

  expect(facts.pages).toBe(3);
  // pptxgenjs states the slide's size turned upright as the notes page: 5.625 × 10 inches.
  expect(facts.paper).toBe('142.88mm 254mm');
  expect(Math.abs(facts.w - 405)).toBeLessThan(1.5);
  expect(Math.abs(facts.h - 720)).toBeLessThan(1.5);
  const pages = facts.text.split('\f');
  expect(pages[0]).toContain('开场');
  expect(pages[0]).toContain('先问候听众');
  expect(pages[1]).toContain('数据');
  expect(pages[1]).toMatch(/强调增长[\s\S]*再看图表/);
  expect(pages[2]).toContain('结尾');
  expect(pages[0] + pages[2]).not.toContain('强调增长');
});
