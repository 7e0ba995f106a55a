import { expect, type Download, type Page } from '@playwright/test';
import { readFile } from 'node:fs/promises';

export interface FilePayload {
  name: string;
  bytes: Uint8Array | Buffer;
}

/** Loads the page and waits until the frame answers clicks. */
export async function openApp(page: Page): Promise<void> {
  await page.goto('/index.html');
  await expect(page.getByText('青岚办公 · 轻量全格式读改').first()).toBeVisible();
}

/** Opens one file through the frame's chooser, as a user would. */
export async function openFile(page: Page, file: FilePayload): Promise<void> {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  await (await chooser).setFiles({ name: file.name, mimeType: 'application/octet-stream', buffer: Buffer.from(file.bytes) });
  await expect(page.getByRole('tab', { selected: true })).toContainText(file.name);
}

export async function fixture(relPath: string): Promise<FilePayload> {
  const url = new URL(`../${relPath}`, import.meta.url);
  return { name: relPath.slice(relPath.lastIndexOf('/') + 1), bytes: await readFile(url) };
}

export async function downloadBytes(download: Download): Promise<Buffer> {
  const file = await download.path();
  return readFile(file);
}
