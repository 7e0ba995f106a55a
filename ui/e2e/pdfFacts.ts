import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** A printed PDF as poppler reads it: its page count, first page size ("w x h" in points) and text laid out page by page. */
export async function pdfFacts(pdf: Buffer): Promise<{ pages: number; size: string; text: string }> {
  const dir = await mkdtemp(path.join(tmpdir(), 'ql-e2e-printed-'));
  try {
    const file = path.join(dir, 'out.pdf');
    await writeFile(file, pdf);
    const info = (await run('pdfinfo', [file])).stdout;
    const text = (await run('pdftotext', ['-layout', file, '-'])).stdout;
    return { pages: Number(/Pages:\s+(\d+)/.exec(info)?.[1]), size: /Page size:\s+([\d.]+ x [\d.]+)/.exec(info)?.[1] ?? '', text };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}
