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

/** Bytes copied at a time between two looks at the clock: a few milliseconds of copying. */
const COPY_STRETCH = 2 * 1024 * 1024;

/**
 * A copy of `bytes`, made a stretch at a time (into `room` when given, which must be as long):
 * copying a large workbook in one step held the page up for a tenth of a second and more.
 */
export async function copyInSlices(bytes: Uint8Array, slicer: WorkSlicer, room?: Uint8Array<ArrayBuffer>): Promise<Uint8Array<ArrayBuffer>> {
  const copy = room ?? new Uint8Array(bytes.length);
  if (copy.length !== bytes.length) throw new RangeError('room of another size');
  for (let at = 0; at < bytes.length; at += COPY_STRETCH) {
    copy.set(bytes.subarray(at, at + COPY_STRETCH), at);
    await slicer.breathe();
  }
  return copy;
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
