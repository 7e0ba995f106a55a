// After the first paint, how long to wait for quiet where the web view has no idle callbacks
// (WebKitGTK): long enough for the window to show its first frame undisturbed.
export const IDLE_FALLBACK_MS = 200;

/**
 * Runs `task` once, when the page is idle after its first paint: at the first idle period where
 * the web view reports them, otherwise on a timer started after the first frame.
 */
export function whenIdleAfterFirstPaint(task: () => void): void {
  // A frame callback runs before that frame is painted; a task queued from it runs after.
  requestAnimationFrame(() => {
    setTimeout(() => {
      if (typeof requestIdleCallback === 'function') requestIdleCallback(() => task(), { timeout: 1000 });
      else setTimeout(task, IDLE_FALLBACK_MS);
    }, 0);
  });
}
