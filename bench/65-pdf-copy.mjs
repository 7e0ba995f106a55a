// Driven by bench/65-pdf-copy: opens one PDF in the built page, waits until every page is drawn,
// annotates three pages far apart and saves the annotated copy a few times. Prints the median
// save time (click to finished download) beside qpdf rewriting the same file, the input and
// output sizes, and what poppler finds in the copy (pages, images).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

const root = process.env.QL_ROOT;
const dist = path.join(process.env.QL_BUILD_DIR, 'ui', 'dist');
const file = process.argv[2];
const ROUNDS = 3;
const { chromium } = createRequire(path.join(root, 'ui', 'package.json'))('playwright-core');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const out = mkdtempSync(path.join(tmpdir(), 'ql-pdf-copy-'));

function qpdfSeconds() {
  const times = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t0 = performance.now();
    execFileSync('qpdf', [file, path.join(out, 'qpdf.pdf')]);
    times.push((performance.now() - t0) / 1000);
  }
  return median(times);
}

const port = 20000 + Math.floor(Math.random() * 20000);
const server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve) => server.stdout.once('data', resolve));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 }, acceptDownloads: true });
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  await (await chooser).setFiles(file);
  await page.locator('[data-page-layer="0"]').waitFor({ state: 'attached', timeout: 600_000 });
  await page.getByText('正在解析 PDF…').waitFor({ state: 'hidden', timeout: 1_800_000 });
  const pages = await page.locator('[data-page-layer]').count();

  const onPage = async (index) => {
    const layer = page.locator(`[data-page-layer="${index}"]`);
    await layer.scrollIntoViewIfNeeded();
    const box = await layer.boundingBox();
    return (fx, fy) => [box.x + fx * box.width, box.y + fy * Math.min(box.height, 1000 - box.y)];
  };
  const dragOn = async (index, tool, from, to) => {
    await page.getByTitle(tool, { exact: true }).click();
    const at = await onPage(index);
    await page.mouse.move(...at(...from));
    await page.mouse.down();
    await page.mouse.move(...at(...to), { steps: 10 });
    await page.mouse.up();
  };
  await dragOn(0, '高亮', [0.15, 0.2], [0.6, 0.3]);
  await page.getByTitle('评论批注', { exact: true }).click();
  await page.mouse.click(...(await onPage(Math.floor(pages / 2)))(0.2, 0.5));
  await page.getByPlaceholder('批注内容（Enter 确定）').fill('请核对第三段的金额与日期');
  await page.keyboard.press('Enter');
  await dragOn(pages - 1, '自由绘制', [0.1, 0.2], [0.8, 0.6]);
  await page.getByText(/批注 3$/).waitFor();

  const saves = [];
  let saved = '';
  for (let i = 0; i < ROUNDS; i++) {
    const downloading = page.waitForEvent('download', { timeout: 1_800_000 });
    const t0 = performance.now();
    await page.getByRole('button', { name: '保存批注 PDF' }).click();
    const download = await downloading;
    saved = path.join(out, `copy-${i}.pdf`);
    await download.saveAs(saved);
    saves.push((performance.now() - t0) / 1000);
    await page.getByRole('button', { name: '保存批注 PDF' }).waitFor();
  }

  const qpdf = qpdfSeconds();
  const inBytes = statSync(file).size;
  const outBytes = statSync(saved).size;
  const copyPages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [saved]).toString())[1]);
  const images = execFileSync('pdfimages', ['-list', saved]).toString().split('\n').slice(2)
    .filter((l) => l.trim().split(/\s+/)[2] === 'image').length;
  console.log('pages annotated save_s qpdf_s save/qpdf in_KiB out_KiB growth_% copy_pages images');
  console.log(pages, 3, median(saves).toFixed(2), qpdf.toFixed(2), (median(saves) / qpdf).toFixed(1),
    Math.round(inBytes / 1024), Math.round(outBytes / 1024), ((outBytes / inBytes - 1) * 100).toFixed(1), copyPages, images);
} finally {
  await browser.close();
  server.kill();
  rmSync(out, { recursive: true, force: true });
}
