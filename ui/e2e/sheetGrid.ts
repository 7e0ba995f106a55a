import { expect, type Page } from '@playwright/test';

/**
 * The grid draws its cells into a canvas; the page keeps an unseen element per cell in view (for
 * screen readers) at the place the cell is drawn, with its text. Tests read cells there and click
 * them by their place.
 */
export const gridCell = (page: Page, ref: string) => page.locator(`[data-grid-area]:visible [data-cell="${ref}"]`);

/** The middle of a cell in view, in page coordinates. */
async function cellMiddle(page: Page, ref: string): Promise<{ x: number; y: number }> {
  const cell = gridCell(page, ref);
  await expect(cell).toBeInViewport();
  const box = (await cell.boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** Clicks a cell where it is drawn, as a user does. */
export async function clickCell(page: Page, ref: string): Promise<void> {
  const { x, y } = await cellMiddle(page, ref);
  await page.mouse.click(x, y);
}

export async function doubleClickCell(page: Page, ref: string): Promise<void> {
  const { x, y } = await cellMiddle(page, ref);
  await page.mouse.dblclick(x, y);
}

/** The colour drawn at a point of the page, as [r, g, b]. */
export function drawnColourAt(page: Page, x: number, y: number): Promise<number[]> {
  return page.evaluate(([x, y]) => {
    const canvas = [...document.querySelectorAll<HTMLCanvasElement>('[data-grid-area] canvas')].find((c) => c.getBoundingClientRect().width > 0)!;
    const box = canvas.getBoundingClientRect();
    const ratio = canvas.width / box.width;
    const data = canvas.getContext('2d')!.getImageData(Math.floor((x! - box.left) * ratio), Math.floor((y! - box.top) * ratio), 1, 1).data;
    return [data[0]!, data[1]!, data[2]!];
  }, [x, y]);
}
