// Driven by bench/65-pdf-copy: opens one PDF in the built page, adds ten comments on pages spread
// through the file (each a Text annotation with Chinese contents), and saves. Prints the save
// time (click on 保存批注 PDF to the finished download; the engine writes the incremental update
// and reads the result back first) beside qpdf rewriting the same file, the growth per
// annotation, whether the original bytes are an exact prefix of the copy, and what qpdf and
// poppler find in it.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

const root = process.env.QL_ROOT;
const dist = path.join(process.env.QL_BUILD_DIR, 'ui', 'dist');
const file = process.argv[2];
const ANNOTATIONS = 10;
const { chromium } = createRequire(path.join(root, 'ui', 'package.json'))('playwright-core');
const out = mkdtempSync(path.join(tmpdir(), 'ql-pdf-copy-'));

const port = 20000 + Math.floor(Math.random() * 20000);
const server = spawn(process.execPath, [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve) => server.stdout.once('data', resolve));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  await (await chooser).setFiles(file);
  await page.locator('[data-page="0"] canvas[data-drawn]').waitFor({ timeout: 120_000 });
  const pages = Number(/(\d+) 页/.exec(await page.getByText(/^\d+ 页 · 批注 \d+$/).innerText())[1]);

  for (let k = 0; k < ANNOTATIONS; k++) {
    const target = Math.floor((k * (pages - 1)) / (ANNOTATIONS - 1));
    const field = page.getByLabel('页码');
    await field.fill(String(target + 1));
    await field.press('Enter');
    const layer = page.locator(`[data-page-layer="${target}"]`);
    await page.locator(`[data-page="${target}"] canvas[data-drawn]`).waitFor({ timeout: 120_000 });
    await page.getByTitle('评论批注', { exact: true }).click();
    const box = await layer.boundingBox();
    await page.mouse.click(box.x + box.width * 0.6, box.y + Math.min(box.height, 800) * 0.3);
    await page.getByPlaceholder('批注内容（Enter 确定）').fill(`第 ${k + 1} 条批注：请核对本页数字。`);
    await page.keyboard.press('Enter');
    await page.getByText(new RegExp(`页 · 批注 ${k + 1}$`)).waitFor();
  }

  const download = page.waitForEvent('download', { timeout: 120_000 });
  const t0 = performance.now();
  await page.getByRole('button', { name: '保存批注 PDF' }).click();
  const done = await download;
  const saveMs = performance.now() - t0;
  const savedPath = path.join(out, 'saved.pdf');
  await done.saveAs(savedPath);

  const t1 = performance.now();
  execFileSync('qpdf', [file, path.join(out, 'qpdf.pdf')]);
  const qpdfMs = performance.now() - t1;

  const original = readFileSync(file);
  const saved = readFileSync(savedPath);
  const prefix = saved.subarray(0, original.length).equals(original);
  const check = (() => {
    try {
      execFileSync('qpdf', ['--check', savedPath], { stdio: 'pipe' });
      return 'no errors';
    } catch (e) {
      return `errors (${String(e.stdout).split('\n').slice(-3).join(' ')})`;
    }
  })();
  const pdfinfoPages = /Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [savedPath]).toString())[1];
  const textAnnots = (saved.subarray(original.length).toString('latin1').match(/\/Subtype\s*\/Text/g) ?? []).length;
  console.log(`pages ${pages}, ${ANNOTATIONS} comments: save ${(saveMs / 1000).toFixed(2)} s (qpdf rewriting the file: ${(qpdfMs / 1000).toFixed(2)} s)`);
  console.log(`file ${original.length} B → ${saved.length} B: +${((saved.length - original.length) / ANNOTATIONS / 1024).toFixed(1)} KiB per annotation; ` +
    `original bytes an exact prefix: ${prefix ? 'yes' : 'NO'}`);
  console.log(`qpdf --check: ${check}; pdfinfo pages: ${pdfinfoPages}; Text annotations in the update: ${textAnnots}`);
} finally {
  await browser.close();
  server.kill();
}
