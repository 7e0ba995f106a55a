// The open panel as the benchmarks use it: a user spends about a second in it before choosing,
// and the page starts its viewers meanwhile, so every timed choice includes that second's wait.
export const CHOOSING_MS = 1000;

/**
 * Clicks 打开文件, waits in the panel as a user would and chooses `file` by path (the harness's
 * byte transfer is not timed); `beforeChoice` runs just before the choice. Resolves with the moment of the choice, from performance.now().
 */
export async function chooseInOpenPanel(page, file, { beforeChoice } = {}) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '打开文件' }).first().click();
  const panel = await chooser;
  await page.waitForTimeout(CHOOSING_MS);
  await beforeChoice?.();
  const t0 = performance.now();
  await panel.setFiles(file);
  return t0;
}
