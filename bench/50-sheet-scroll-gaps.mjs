// How the grid scrolls: frame gaps while scrolling 400 px a frame, then a jump to the middle.

/** Scrolls the grid 400 px per frame for `frames` frames, then jumps to the middle: the gaps seen (ms). */
export function scrollGaps(page, frames) {
  return page.evaluate(async (frames) => {
    const area = document.querySelector('[data-grid-area]');
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    const gaps = [];
    let last = await frame();
    for (let i = 0; i < frames; i++) {
      area.scrollTop += 400;
      const now = await frame();
      gaps.push(now - last);
      last = now;
    }
    const t0 = performance.now();
    area.scrollTop = area.scrollHeight / 2;
    await frame();
    const jump = performance.now() - t0;
    gaps.sort((a, b) => a - b);
    return { max: gaps[gaps.length - 1], p95: gaps[Math.floor(gaps.length * 0.95)], median: gaps[gaps.length >> 1], jump };
  }, frames);
}
