// What the sheet benchmarks share: the generated workbook and a browser on the built page.
import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

const root = process.env.QL_ROOT;
const dist = path.join(process.env.QL_BUILD_DIR, 'ui', 'dist');
const requireUi = createRequire(path.join(root, 'ui', 'package.json'));
const { chromium } = requireUi('playwright-core');
const XLSX = requireUi('@e965/xlsx');

const made = new Set();

/** Numbers, short Chinese texts (shared strings) and booleans in a repeating pattern of columns; written once a run. */
export async function makeGridWorkbook(dir, rows, cols) {
  const file = path.join(dir, `grid-${rows}x${cols}.xlsx`);
  if (made.has(file)) return file;
  made.add(file);
  const aoa = [];
  for (let r = 0; r < rows; r++) {
    const row = [];
    for (let c = 0; c < cols; c++) {
      const k = c % 5;
      row.push(k === 0 || k === 2 ? r * cols + c + 0.25 : k === 4 ? (r + c) % 3 === 0 : `文本${r}-${c}`);
    }
    aoa.push(row);
  }
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(aoa), '数据');
  await writeFile(file, XLSX.write(workbook, { type: 'buffer', bookType: 'xlsx', compression: true, bookSST: true }));
  return file;
}

/** The built page served on `port`. */
export function servePage(port) {
  const server = spawn('node', [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.once('data', () => resolve(server)));
}

/** Headless Chromium and the built page on a free port; `close()` ends both. */
export async function browserOnPage() {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const server = await servePage(port);
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    browser,
    url: `http://127.0.0.1:${port}/`,
    close: async () => {
      await browser.close();
      server.kill();
    },
  };
}
