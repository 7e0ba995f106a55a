// After the first paint, how long to wait for quiet where the web view has no idle callbacks
// (WebKitGTK): long enough for the window to show its first frame undisturbed.
export const IDLE_FALLBACK_MS = 200;

// A hidden page gets no frames; past this, work that waits for one goes on without it.
const FRAME_WAIT_LIMIT_MS = 100;

/** Resolves once the next frame has been painted (or, for a page that is not shown, shortly). */
export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    const limit = setTimeout(resolve, FRAME_WAIT_LIMIT_MS);
    // A frame callback runs before that frame is painted; a task queued from it runs after.
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(limit);
        resolve();
      }, 0),
    );
  });
}

/**
 * Runs `task` once, when the page is idle after its first paint: at the first idle period where
 * the web view reports them, otherwise on a timer started after the first frame.
 */
export function whenIdleAfterFirstPaint(task: () => void): void {
  void afterNextPaint().then(() => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(() => task(), { timeout: 1000 });
    else setTimeout(task, IDLE_FALLBACK_MS);
  });
}
