import { expect, type Download, type Page } from '@playwright/test';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

export interface FilePayload {
  name: string;
  bytes: Uint8Array | Buffer;
}

/** Loads the page and waits until the frame answers clicks. */
export async function openApp(page: Page): Promise<void> {
  await page.goto('/index.html');
  await expect(page.getByText('青岚办公 · 轻量全格式读改').first()).toBeVisible();
}

/** The active tab of the frame's strip (a viewer's own tabs, such as a side panel's, are not it). */
export const activeFileTab = (page: Page) => page.getByRole('tablist', { name: '打开的文件' }).getByRole('tab', { selected: true });

/** Opens one file through the frame's chooser, as a user would. */
export async function openFile(page: Page, file: FilePayload): Promise<void> {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  await (await chooser).setFiles({ name: file.name, mimeType: 'application/octet-stream', buffer: Buffer.from(file.bytes) });
  await expect(activeFileTab(page)).toContainText(file.name);
}

export async function fixture(relPath: string): Promise<FilePayload> {
  const url = new URL(`../${relPath}`, import.meta.url);
  return { name: relPath.slice(relPath.lastIndexOf('/') + 1), bytes: await readFile(url) };
}

export async function downloadBytes(download: Download): Promise<Buffer> {
  const file = await download.path();
  return readFile(file);
}

/**
 * LibreOffice converting saved files: the proof that what we write opens elsewhere. One profile
 * for the whole run (making one is most of a first conversion's time); `dispose` removes it.
 */
export function libreOffice() {
  let profileDir: string | undefined;
  return {
    /** Converts `bytes`, saved under `fileName`, to `format`; resolves with the converted file's bytes. */
    async convert(bytes: Buffer, fileName: string, format: string, convertedExt: string): Promise<Buffer> {
      profileDir ??= await mkdtemp(path.join(tmpdir(), 'ql-e2e-lo-profile-'));
      const dir = await mkdtemp(path.join(tmpdir(), 'ql-e2e-lo-'));
      try {
        await writeFile(path.join(dir, fileName), bytes);
        await promisify(execFile)(
          'soffice',
          ['--headless', `-env:UserInstallation=file://${profileDir}`, '--convert-to', format, '--outdir', dir, path.join(dir, fileName)],
          { timeout: 90_000 },
        );
        return await readFile(path.join(dir, fileName.replace(/\.[^.]*$/, `.${convertedExt}`)));
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    },
    async dispose(): Promise<void> {
      if (profileDir) await rm(profileDir, { recursive: true, force: true });
    },
  };
}
