// Pictures as the screen draws them. The model holds each picture as a data URL; an SVG image
// given a data URL decodes the whole URL on the main thread every time an element takes it, which
// made stepping to a slide with a photo a long task. The screen therefore draws pictures from blob
// URLs made ahead of time (when the page is idle, for the slides around the current one), each
// already decoded once so that painting it is cheap. A picture not yet prepared draws from its data
// URL as before. Print trees use the data URLs: they outlive no cache entry.
import { createContext, useContext } from 'react';
import type { Slide } from '../model';
import PictureWorker from './pictureWorker?worker&inline';

/** Blob URLs kept, in bytes of picture data; the least recently used go first. */
const BUDGET_BYTES = 96 * 1024 * 1024;

interface Prepared {
  url: string;
  bytes: number;
  /** Keeps the decoded picture in the page's image cache while the entry lives. */
  image: HTMLImageElement | null;
}

const prepared = new Map<string, Prepared>();
const pending = new Map<string, Promise<void>>();
let heldBytes = 0;

function evictOverBudget(): void {
  for (const [key, entry] of prepared) {
    if (heldBytes <= BUDGET_BYTES) break;
    prepared.delete(key);
    heldBytes -= entry.bytes;
    URL.revokeObjectURL(entry.url);
  }
}

/** The URL the screen draws `src` from: its prepared blob URL, or `src` itself. */
export function screenPictureUrl(src: string): string {
  const entry = prepared.get(src);
  if (!entry) return src;
  // Most recently used last.
  prepared.delete(src);
  prepared.set(src, entry);
  return entry.url;
}

function canPrepare(): boolean {
  return typeof URL.createObjectURL === 'function' && typeof fetch === 'function' && typeof Image === 'function';
}

type Converter = { worker: Worker; waiting: Map<number, (blob: Blob | null) => void>; next: number };
/** The worker that makes blobs, started on first use; null where none can run (the page's thread does it then). */
let converter: Converter | null | undefined;

function startConverter(): Converter | null {
  try {
    const worker = new PictureWorker();
    const started: Converter = { worker, waiting: new Map(), next: 0 };
    worker.onmessage = (event: MessageEvent<[number, Blob | null]>) => {
      const [id, blob] = event.data;
      started.waiting.get(id)?.(blob);
      started.waiting.delete(id);
    };
    // A worker that cannot start hands its jobs back: they are done on the page's thread.
    worker.onerror = () => {
      converter = null;
      for (const done of started.waiting.values()) done(null);
      started.waiting.clear();
      worker.terminate();
    };
    return started;
  } catch {
    return null;
  }
}

async function blobOf(src: string): Promise<Blob> {
  if (converter === undefined) converter = typeof Worker === 'function' ? startConverter() : null;
  const running = converter;
  if (running) {
    const id = running.next++;
    const blob = await new Promise<Blob | null>((resolve) => {
      running.waiting.set(id, resolve);
      running.worker.postMessage([id, src]);
    });
    if (blob) return blob;
  }
  return (await fetch(src)).blob();
}

/** Makes the blob URL of one data URL and decodes it once; failures leave the data URL in use. */
export function preparePicture(src: string): Promise<void> {
  if (!src.startsWith('data:') || prepared.has(src) || !canPrepare()) return Promise.resolve();
  const known = pending.get(src);
  if (known) return known;
  const work = (async () => {
    try {
      const blob = await blobOf(src);
      const url = URL.createObjectURL(blob);
      const image = new Image();
      image.src = url;
      await image.decode().catch(() => undefined);
      prepared.set(src, { url, bytes: blob.size, image });
      heldBytes += blob.size;
      evictOverBudget();
    } catch {
      // Drawn from the data URL.
    } finally {
      pending.delete(src);
    }
  })();
  pending.set(src, work);
  return work;
}

/** Every picture a slide draws: background, pictures, picture fills and table cell pictures. */
export function picturesOf(slide: Slide): string[] {
  const out = new Set<string>();
  if (slide.bgImg) out.add(slide.bgImg);
  for (const shape of slide.shapes) {
    if (shape.img) out.add(shape.img);
    for (const row of shape.table?.cells ?? []) for (const cell of row) if (cell.img) out.add(cell.img);
  }
  return [...out];
}

export function prepareSlidePictures(slide: Slide | undefined): Promise<void> {
  if (!slide) return Promise.resolve();
  return Promise.all(picturesOf(slide).map(preparePicture)).then(() => undefined);
}

/** How a scene turns a picture into the URL it draws; data URLs where no provider says otherwise. */
export const PictureSource = createContext<(src: string) => string>((src) => src);

export function usePictureUrl(src: string): string {
  return useContext(PictureSource)(src);
}
