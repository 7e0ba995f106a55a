import JSZip from 'jszip';
import { describe, expect, it, vi } from 'vitest';
import type { PptContent } from '../../frame/engineReaders';
import type { Slide } from '../model';
import { readSlideFile, type SlideReaders } from './readSlideFile';

const OLE2 = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const LEGACY: PptContent = { W: 9144000, H: 6858000, slides: [['旧版']] };
const SLIDE: Slide = { W: 1, H: 1, bgColor: '#FFFFFF', bgImg: '', shapes: [], runs: ['新版'], runSources: [0] };

function readers(overrides: Partial<SlideReaders> = {}): SlideReaders {
  return {
    readLegacy: vi.fn(async () => LEGACY),
    readPackage: vi.fn(async () => ({ slidePaths: ['ppt/slides/slide1.xml'], slides: [SLIDE] })),
    ...overrides,
  };
}

const packageBytes = async (name = 'ppt/presentation.xml') => (await new JSZip().file(name, '<a/>').generateAsync({ type: 'uint8array' })).slice().buffer;
const bytes = (...values: number[]) => new Uint8Array(values).buffer;

describe('reading a presentation by its content', () => {
  it('reads compound-file bytes with the legacy reader, whatever the name says', async () => {
    const r = readers();
    const content = await readSlideFile(bytes(...OLE2, 0, 0), r, vi.fn());
    expect(content.legacy).toBe(true);
    expect(content.slides[0].shapes[0].lines).toEqual(['旧版']);
    expect(r.readPackage).not.toHaveBeenCalled();
  });

  it('opens anything else as a package, handing it over before its slides are read', async () => {
    const events: string[] = [];
    const r = readers({
      readPackage: async () => {
        events.push('read');
        return { slidePaths: ['ppt/slides/slide1.xml'], slides: [SLIDE] };
      },
    });
    const content = await readSlideFile(await packageBytes(), r, () => events.push('opened'));
    expect(events).toEqual(['opened', 'read']);
    expect(content).toEqual({ slides: [SLIDE], slidePaths: ['ppt/slides/slide1.xml'], legacy: false, error: null });
  });

  it.each([
    ['a legacy file the reader refuses', bytes(...OLE2), { readLegacy: async () => Promise.reject(new Error('不是演示文稿')) }, '不是演示文稿'],
    ['a package whose slides cannot be read', 'package', { readPackage: async () => Promise.reject(new Error('条目损坏')) }, '条目损坏'],
    ['a package without a presentation', 'other', {}, '缺少 ppt/presentation.xml'],
    ['bytes that are not a package', bytes(1, 2, 3, 4, 5), {}, ''],
    ['an empty file', bytes(), {}, ''],
  ] as const)('turns %s into a failure without slides', async (_name, input, overrides, message) => {
    const source = input === 'package' ? await packageBytes() : input === 'other' ? await packageBytes('word/document.xml') : input;
    const content = await readSlideFile(source, readers(overrides), vi.fn());
    expect(content.slides).toEqual([]);
    expect(content.slidePaths).toEqual([]);
    expect(content.error).toBeInstanceOf(Error);
    expect((content.error as Error).message).toContain(message);
  });

  it('hands the legacy reader a copy of the bytes', async () => {
    const legacy = bytes(...OLE2);
    await readSlideFile(legacy, readers({ readLegacy: async (b: ArrayBuffer) => (new Uint8Array(b).fill(0), LEGACY) }), vi.fn());
    expect([...new Uint8Array(legacy)]).toEqual(OLE2);
  });
});
