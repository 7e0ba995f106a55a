import { describe, expect, it } from 'vitest';
import { TextTableBuilder } from './textTable';

const textOf = (table: ReturnType<TextTableBuilder['finish']>, id: number) => table.sources[table.source[id]!]!.slice(table.start[id], table.end[id]);

describe('TextTableBuilder', () => {
  it('gives every text back, from bytes and from strings, long tables cut into sources of about a million characters', () => {
    const utf8 = new TextEncoder();
    for (const count of [3, 300_000]) {
      const builder = new TextTableBuilder();
      const expected: string[] = [];
      for (let k = 0; k < count; k++) {
        // Bytes and strings alternate in runs, as plain and unescaped texts do in a part.
        const text = k % 7 === 3 ? `甲&乙${k}` : `文本${k}-𝄞`;
        expected.push(text);
        if (k % 7 === 3) builder.addText(text);
        else {
          const bytes = utf8.encode(text);
          builder.addBytes(bytes, 0, bytes.length);
        }
      }
      const table = builder.finish();
      expect(table.count).toBe(count);
      expect(Array.from({ length: count }, (_, id) => textOf(table, id))).toEqual(expected);
      const longest = Math.max(...table.sources.map((s) => s.length));
      if (count === 3) expect(table.sources).toHaveLength(2);
      else expect(longest).toBeLessThanOrEqual(1 << 20);
    }
  });
});
