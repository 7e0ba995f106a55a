import { describe, expect, it } from 'vitest';
import { PRINT_PIXEL_CAP, paperSize, printPixels, printStyle } from './printPages';

describe('print pages', () => {
  it.each([
    ['Letter at 150 dpi', { width: 612, height: 792 }, { width: 1275, height: 1650 }],
    ['A4 landscape', { width: 842, height: 595 }, { width: 1754, height: 1240 }],
  ])('%s', (_, size, pixels) => {
    expect(printPixels(size)).toEqual(pixels);
  });

  it('draws a poster-sized page within the pixel cap, keeping its shape', () => {
    const { width, height } = printPixels({ width: 14400, height: 7200 });
    expect(width * height).toBeLessThanOrEqual(PRINT_PIXEL_CAP * 1.001);
    expect(width / height).toBeCloseTo(2, 2);
  });

  it('names one page rule per distinct size, the first page’s size as the paper', () => {
    const pages = [{ width: 612, height: 792 }, { width: 792, height: 612 }, { width: 612, height: 792 }];
    const css = printStyle(pages);
    expect(css.match(/@page ql-pdf-\S+ \{/g)).toHaveLength(2);
    expect(css).toContain('@page { size: 612pt 792pt; margin: 0; }');
    expect(paperSize(pages[0])).toBe('215.9mm 279.4mm');
  });
});
