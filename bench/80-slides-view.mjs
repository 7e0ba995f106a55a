// The presentation view in the built page, for bench/80-slides: time from choosing the deck to its
// first slide drawn, then the time each step to the next slide takes until the frame showing it.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { chooseInOpenPanel } from './open-panel.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function servePage(root, dist, port) {
  const server = spawn('node', [path.join(root, 'scripts', 'serve-page.mjs'), dist, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.once('data', () => resolve(server)));
}

/** Seconds from handing the chooser the file to the first slide's scene being on screen. */
async function firstSlideSeconds(page, deckPath) {
  const t0 = await chooseInOpenPanel(page, deckPath);
  await page.waitForFunction(
    () => document.querySelector('[data-testid=slide] svg') !== null && !document.body.innerText.includes('正在解析演示文稿…'),
    undefined,
    { polling: 'raf', timeout: 300_000 },
  );
  return (performance.now() - t0) / 1000;
}

/**
 * Steps through every slide inside the page, clicking 下一页. Each step gives two times: the work
 * (the update committed, then style and layout forced) and the time until the frame after the one
 * that drew the new slide has begun, which also covers paint and the wait for the display's beat.
 */
function stepMilliseconds(page) {
  return page.evaluate(async () => {
    const next = document.querySelector('button[aria-label="下一页"]');
    const counter = () => [...document.querySelectorAll('span')].find((s) => /^\d+ \/ \d+$/.test(s.textContent)).textContent;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    await frame();
    const steps = [];
    for (;;) {
      const before = counter();
      const [page, count] = before.split(' / ').map(Number);
      if (page >= count) break;
      const t0 = performance.now();
      next.click();
      await new Promise((resolve) => queueMicrotask(resolve)); // after the view's own update
      if (counter() === before) throw new Error('the step did not move');
      void document.body.offsetHeight;
      const work = performance.now() - t0;
      await frame(); // the frame that draws the new slide
      await frame(); // begins once that one has been painted
      steps.push({ work, painted: performance.now() - t0 });
    }
    return steps;
  });
}

/** Steps through the full-screen show with → from the first slide: the time until each next slide is painted. */
async function showMilliseconds(page) {
  await page.keyboard.press('Home');
  await page.keyboard.press('F5');
  await page.waitForSelector('[data-testid=slide-show] svg');
  return page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const show = () => document.querySelector('[data-testid=slide-show]');
    const steps = [];
    await frame();
    for (;;) {
      const before = show()?.getAttribute('data-index');
      const t0 = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
      await new Promise((resolve) => queueMicrotask(resolve));
      await frame();
      await frame();
      if (!show() || show().getAttribute('data-black') === '1' || show().getAttribute('data-index') === before) break;
      steps.push(performance.now() - t0);
      // Watched for a moment, as a presenter would, so the next slide can be prepared.
      await new Promise((resolve) => setTimeout(resolve, 60));
    }
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    return steps;
  });
}

/**
 * Runs `work` under a trace of the page's main thread and returns its result with every task the
 * thread ran meanwhile: wall time and the thread's own CPU time, in ms. On a loaded machine the wall
 * time of a task stretches while it waits for a core; its CPU time says how much work it was.
 */
export async function withTaskTrace(page, work) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel', 'disabled-by-default-devtools.timeline'], enableSampling: false }, transferMode: 'ReportEvents' });
  let result;
  try {
    result = await work();
  } finally {
    await cdp.send('Tracing.end');
    await complete;
    await cdp.detach();
  }
  const main = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  // Each task is traced under one of two names, depending on the browser's version; nested, they are one task.
  const onMain = events.filter((e) => e.ph === 'X' && main.has(`${e.pid}:${e.tid}`));
  const name = onMain.some((e) => e.name === 'ThreadControllerImpl::RunTask') ? 'ThreadControllerImpl::RunTask' : 'RunTask';
  const rawTasks = onMain.filter((e) => e.name === name).map((e) => ({ ts: e.ts, dur: e.dur, wall: e.dur / 1000, cpu: (e.tdur ?? e.dur) / 1000 }));
  return { result, tasks: rawTasks.map(({ wall, cpu }) => ({ wall, cpu })), rawTasks };
}

/** Tasks longer than 50 ms while paging through the deck with the keys, by wall clock; and every task's CPU time. */
async function longTasksWhilePaging(page) {
  await page.keyboard.press('Home');
  return withTaskTrace(page, () => page.evaluate(async () => {
    const long = [];
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) long.push(entry.duration);
    });
    observer.observe({ type: 'longtask', buffered: false });
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const count = Number([...document.querySelectorAll('span')].find((s) => /^\d+ \/ \d+$/.test(s.textContent)).textContent.split(' / ')[1]);
    for (let i = 1; i < count; i++) {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'PageDown', bubbles: true }));
      await frame();
      await frame();
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
    observer.disconnect();
    return long;
  }));
}

/** Median first-slide time and step times over `rounds` fresh pages. */
export async function viewFigures({ browser, root, dist, deckPath, rounds, slides }) {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const server = await servePage(root, dist, port);
  const firsts = [];
  const steps = [];
  const shows = [];
  const longTasks = [];
  const cpuTasks = [];
  try {
    for (let i = 0; i < rounds; i++) {
      const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
      await page.goto(`http://127.0.0.1:${port}/index.html`);
      await page.getByText('青岚办公 · 轻量全格式读改').first().waitFor();
      firsts.push(await firstSlideSeconds(page, deckPath));
      // The first slide shows while the rest are read: paging starts once all are.
      await page.waitForFunction((n) => [...document.querySelectorAll('span')].some((s) => s.textContent === `1 / ${n}`), slides, { timeout: 300_000 });
      steps.push(...(await stepMilliseconds(page)));
      shows.push(...(await showMilliseconds(page)));
      const paging = await longTasksWhilePaging(page);
      longTasks.push(...paging.result);
      cpuTasks.push(...paging.tasks.map((t) => t.cpu));
      await page.close();
    }
  } finally {
    server.kill();
  }
  const spread = (xs) => {
    const sorted = [...xs].sort((a, b) => a - b);
    return { median: median(sorted), p95: sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))], max: sorted.at(-1) };
  };
  return {
    firstSlide: median(firsts),
    steps: steps.length / rounds,
    work: spread(steps.map((s) => s.work)),
    painted: spread(steps.map((s) => s.painted)),
    show: spread(shows),
    longTasks: { count: longTasks.length / rounds, max: longTasks.length ? Math.max(...longTasks) : 0 },
    cpuTasks: {
      over50: cpuTasks.filter((c) => c > 50).length / rounds,
      over30: cpuTasks.filter((c) => c > 30).length / rounds,
      max: cpuTasks.length ? Math.max(...cpuTasks) : 0,
    },
  };
}
