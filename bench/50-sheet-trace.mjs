// Main-thread tasks of a page from a Chromium trace: wall time and the thread's CPU time of each,
// so a long task on a loaded machine can be told from one that does much work. With `marks`
// ([start, end] names of performance.mark calls in the page), only the tasks between them.
export async function mainThreadTasks(page, action, marks) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'toplevel,blink.user_timing,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
  const result = await action();
  await cdp.send('Tracing.end');
  await done;
  await cdp.detach();
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const markAt = (name) => events.find((e) => e.name === name)?.ts;
  const [from, to] = marks ? [markAt(marks[0]) ?? -Infinity, markAt(marks[1]) ?? Infinity] : [-Infinity, Infinity];
  const tasks = events
    .filter((e) => e.ph === 'X' && e.name === 'RunTask' && (!main || (e.pid === main.pid && e.tid === main.tid)) && e.ts + (e.dur ?? 0) >= from && e.ts <= to)
    .map((e) => ({ at: e.ts / 1000, wall: (e.dur ?? 0) / 1000, cpu: (e.tdur ?? e.dur ?? 0) / 1000 }));
  return { tasks, result };
}

/** Samples of a CPU profile by function (name, script, line, column), most sampled first: [name, samples]. */
export function samplesByFunction(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) ?? 0) + 1);
  const self = new Map();
  for (const [id, n] of counts) {
    const f = byId.get(id).callFrame;
    const k = `${f.functionName || '(anon)'} ${f.url.split('/').pop()}:${f.lineNumber}:${f.columnNumber}`;
    self.set(k, (self.get(k) ?? 0) + n);
  }
  return [...self].sort((a, b) => b[1] - a[1]);
}
