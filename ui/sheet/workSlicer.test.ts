import { describe, expect, it } from 'vitest';
import { copyInSlices, type WorkSlicer } from './workSlicer';

describe('copyInSlices', () => {
  it('copies every byte across stretch edges, handing the page a turn between stretches', async () => {
    const bytes = new Uint8Array(5 * 1024 * 1024 + 3);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31) & 0xff;
    let turns = 0;
    const slicer: WorkSlicer = { breathe: () => void turns++, beforeLongStep: () => Promise.resolve() };
    const copy = await copyInSlices(bytes.subarray(1), slicer);
    expect(copy.buffer).not.toBe(bytes.buffer);
    expect(copy.length).toBe(bytes.length - 1);
    expect(copy.findIndex((b, i) => b !== bytes[i + 1])).toBe(-1);
    expect(turns).toBe(3);
    // Into room made elsewhere: that very memory.
    const room = new Uint8Array(copy.length);
    expect(await copyInSlices(bytes.subarray(1), slicer, room)).toBe(room);
    expect(room.findIndex((b, i) => b !== copy[i])).toBe(-1);
  });
});
