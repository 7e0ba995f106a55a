import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import type { QlEngineModule } from 'ql-engine-wasm';
import { engineReaders } from './engineReaders';

// The built module is what the page inlines; run against it when the build says where it is.
const modulePath = process.env.QL_ENGINE_MODULE;
const loadModule = async (): Promise<QlEngineModule> => {
  // Outside the test root: hand the module to node directly.
  const source = readFileSync(modulePath!).toString('base64');
  const { default: create } = await import(/* @vite-ignore */ `data:text/javascript;base64,${source}`);
  return create();
};

const fixtures = path.resolve(import.meta.dirname, '../../engine/tests/fixtures');
const fixture = (name: string) => new Uint8Array(readFileSync(path.join(fixtures, name)));

describe.skipIf(!modulePath)('engine readers through the built module', () => {
  it('reads paragraphs and a table from a .doc, and the slides of a .ppt', async () => {
    const { startEngine, readDoc, readPpt } = engineReaders(loadModule);
    await Promise.all([startEngine(), startEngine()]);
    const blocks = readDoc(fixture('word-sample.doc'));
    expect(blocks[0]).toMatchObject({ type: 'p', text: '青岚办公样例文档', style: 'Heading 1', outline: 1 });
    const formatted = readDoc(fixture('word-formatting.doc'));
    expect(formatted[1]).toMatchObject({
      text: '居中 粗体 斜体 大字',
      align: 1,
      runs: [
        { text: '居中 ', hps: 24, font: 'Liberation Serif', fontEa: '宋体' },
        { text: '粗体', b: true },
        { text: ' ' },
        { text: '斜体', i: true },
        { text: ' ' },
        { text: '大字', hps: 40 },
      ],
    });
    expect(blocks).toContainEqual({ type: 'table', rows: [['姓名', '城市'], ['张三', '杭州']] });
    const ppt = readPpt(fixture('slides-sample.ppt').buffer);
    expect(ppt.slides).toEqual([['第一张：项目概览', '目标一', 'Second line'], ['第二张 Slide two'], [], ['结束 — 谢谢']]);
    expect(ppt.W).toBeGreaterThan(0);
    expect(ppt.notes).toEqual([[], [], [], []]);
    expect(ppt.recovered).toBe(false);
  });

  it("throws the reader's message and leaves the caller's bytes unchanged", async () => {
    const { startEngine, readDoc, readPpt } = engineReaders(loadModule);
    await startEngine();
    const ppt = fixture('slides-sample.ppt');
    const before = ppt.slice();
    expect(() => readDoc(ppt)).toThrow(new Error('文件内容与扩展名不符'));
    expect(ppt).toEqual(before);
    expect(() => readPpt(fixture('word-sample.doc'))).toThrow(new Error('文件内容与扩展名不符'));
    expect(() => readDoc(new Uint8Array([1, 2, 3]))).toThrow(/^文件内容与扩展名不符/);
  });
});

describe('engine start', () => {
  it('starts once, refuses to read before the start, and retries a failed start', async () => {
    const create = vi.fn().mockRejectedValueOnce(new Error('boom')).mockResolvedValue({} as QlEngineModule);
    const readers = engineReaders(create);
    expect(() => readers.readDoc(new Uint8Array(8))).toThrow('读取组件尚未启动');
    await expect(readers.startEngine()).rejects.toThrow('boom');
    await Promise.all([readers.startEngine(), readers.startEngine()]);
    expect(create).toHaveBeenCalledTimes(2);
  });
});
