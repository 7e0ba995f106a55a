// The built page in Chromium, as the Word benchmarks drive it.
import { spawn } from 'node:child_process';
import path from 'node:path';

/** Serves the built page on port; resolves once the server listens. */
export function servePage(root, dist, port) {
  const server = spawn('node', [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.once('data', () => resolve(server)));
}

/** Opens file through the page's open button and waits until its document is laid out. */
export async function openDocument(page, url, file) {
  await page.goto(url);
  await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  await (await chooser).setFiles(file);
  await page.waitForSelector('.ql-word-page[data-built="true"]', { timeout: 120_000 });
}
