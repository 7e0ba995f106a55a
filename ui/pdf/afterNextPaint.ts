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
