import { expect, test } from '@playwright/test';
import path from 'node:path';
import { build, type Rolldown } from 'vite';

// Slide reading where it depends on the browser: text measured by Chromium's own canvas with the
// system's fonts (Noto CJK for Chinese), and Chromium's XML parser on broken parts. Each module is
// bundled on its own and loaded into a blank page.
const textLayout = path.resolve(import.meta.dirname, '../slides/layout/textLayout.ts');

async function bundle(entry: string, name: string): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    root: path.dirname(entry),
    build: { write: false, minify: false, lib: { entry, name, formats: ['iife'] } },
  });
  return (result as Rolldown.RolldownOutput[])[0].output[0].code;
}

test('line breaking and fitting with real font widths follow the CJK rules', async ({ page }) => {
  await page.setContent('<!doctype html><meta charset="utf-8"><body></body>');
  await page.addScriptTag({ content: await bundle(textLayout, 'QlTextLayout') });

  const result = await page.evaluate(() => {
    const t = (window as unknown as { QlTextLayout: typeof import('../slides/layout/textLayout') }).QlTextLayout;
    const em = t.measureTextWidth('一', 18, false);
    const word = 'presentation';
    const narrow = t.measureTextWidth('pres', 18, false) + 0.01;
    const sixty = '中'.repeat(60);
    return {
      hasContext: t.measuringContext() !== null,
      em,
      boldEm: t.measureTextWidth('一', 18, true),
      latin: t.measureTextWidth('a', 18, false),
      closing: t.wrapText('一二三四。', 4 * em + 0.01, 18, false),
      opening: t.wrapText('甲（乙', 2 * em + 0.01, 18, false),
      word: t.wrapText(word, narrow, 18, false),
      wordLines: t.wrapText(word, narrow, 18, false).map((line) => t.measureTextWidth(line, 18, false)),
      narrow,
      fits: t.fitText(sixty, 170, 80, 18, false, false),
      floor: t.fitText(sixty, 170, 45, 18, false, false),
    };
  });

  expect(result.hasContext).toBe(true);
  // A CJK glyph is one em wide: 18 pt, bold too; Latin letters take their font's own width, not the estimate.
  expect(result.em).toBeCloseTo(18, 2);
  expect(result.boldEm).toBeCloseTo(18, 2);
  expect(result.latin).toBeGreaterThan(5);
  expect(result.latin).not.toBeCloseTo(10.08, 2);

  expect(result.closing).toEqual(['一二三', '四。']);
  expect(result.opening).toEqual(['甲', '（乙']);
  expect(result.word.join('')).toBe('presentation');
  expect(result.word.length).toBeGreaterThan(2);
  for (const width of result.wordLines.slice(0, -1)) expect(width).toBeLessThanOrEqual(result.narrow + 0.5);

  // 170 pt wide: 14 characters a line at 18 × 0.92⁵ ≈ 11.86 pt, whose five lines first fit 80 pt.
  expect(result.fits.size).toBeCloseTo(18 * 0.92 ** 5, 9);
  expect(result.fits.lines.map((l) => [...l].length)).toEqual([14, 14, 14, 14, 4]);
  // 45 pt is never reached: the text stops at 18 × 0.92⁶ ≈ 10.91 pt, 15 a line, and overflows.
  expect(result.floor.size).toBeCloseTo(18 * 0.92 ** 6, 9);
  expect(result.floor.lines.map((l) => [...l].length)).toEqual([15, 15, 15, 15]);
});

test('a slide part that is not well-formed XML reads as empty in Chromium\'s parser', async ({ page }) => {
  await page.setContent('<!doctype html><meta charset="utf-8"><body></body>');
  await page.addScriptTag({ content: await bundle(path.resolve(import.meta.dirname, '../slides/reading/xml.ts'), 'QlXml') });
  const counts = await page.evaluate(() => {
    const xml = (window as unknown as { QlXml: typeof import('../slides/reading/xml') }).QlXml;
    const parts = [
      '<p:sld xmlns:p="p"><p:cSld><p:spTree><p:sp></p:spTree></p:cSld></p:sld>',
      'not xml',
      '',
      '<svg xmlns="http://www.w3.org/2000/svg"><g></svg>',
      '<p:sld xmlns:p="p"><p:cSld/></p:sld><extra/>',
      '<p:sld xmlns:p="p"><p:cSld><p:spTree/></p:cSld></p:sld>',
    ];
    return parts.map((text) => [xml.parseXml(text).getElementsByTagName('*').length, xml.parseXmlOrNull(text) === null]);
  });
  // Broken parts keep only the stand-in root; the well-formed one keeps its three elements.
  expect(counts).toEqual([[1, true], [1, true], [1, true], [1, true], [1, true], [3, false]]);
});
