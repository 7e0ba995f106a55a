/** Long work on the page, cut into slices between which the page handles input and paints. */
export interface WorkSlicer {
  /** Resolves at once while the current slice lasts; otherwise after the page has had its turn. */
  breathe(): Promise<void> | void;
  /** Resolves once what is on screen now has been painted, before a step that cannot be sliced. */
  beforeLongStep(): Promise<void>;
}

/** Work that needs no slicing (tests, workers). */
export const UNSLICED: WorkSlicer = { breathe: () => undefined, beforeLongStep: () => Promise.resolve() };

/** Slices of about `sliceMs`, well under the ~100 ms after which input feels held up. */
export function pageSlicer(sliceMs = 16): WorkSlicer {
  let deadline = performance.now() + sliceMs;
  return {
    breathe() {
      if (performance.now() < deadline) return undefined;
      return nextTask().then(() => {
        deadline = performance.now() + sliceMs;
      });
    },
    beforeLongStep: () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))),
  };
}

/** A new task without a timer's clamping: a message to ourselves. */
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
