import { describe, expect, it } from 'vitest';
import { addRecent, droppedFiles, mergeRecent, parseRecents, RECENTS_KEY, type RecentEntry } from './recents';

const entry = (name: string, lastOpen = 1, path?: string): RecentEntry =>
  path === undefined ? { name, ext: 'pdf', lastOpen } : { name, path, ext: 'pdf', lastOpen };

describe('parseRecents never lets stored data break the list', () => {
  it.each([
    ['absent', null, []],
    ['empty', '', []],
    ['not JSON', 'oops', []],
    ['JSON but not a list', '{"name":"a.pdf"}', []],
    ['a number', '42', []],
    ['null', 'null', []],
  ])('%s → empty list', (_label, text, expected) => expect(parseRecents(text)).toEqual(expected));

  it('skips malformed entries and keeps the good ones in order', () => {
    const text = JSON.stringify([
      { name: 'a.pdf', ext: 'pdf', lastOpen: 1 },
      null,
      'b.pdf',
      { name: 7, ext: 'pdf', lastOpen: 2 },
      { name: 'c.doc', ext: 'doc' },
      { name: 'd.xls', path: 5, ext: 'xls', lastOpen: 3 },
      { name: 'e.ppt', path: '/x/e.ppt', ext: 'ppt', lastOpen: 4, extra: true },
    ]);
    expect(parseRecents(text)).toEqual([
      { name: 'a.pdf', ext: 'pdf', lastOpen: 1 },
      { name: 'e.ppt', path: '/x/e.ppt', ext: 'ppt', lastOpen: 4 },
    ]);
  });
});

describe('mergeRecent', () => {
  it('puts the new entry first and drops the older one with the same name and path', () => {
    const list = [entry('b.pdf', 2), entry('a.pdf', 1), entry('a.pdf', 0, '/x/a.pdf')];
    expect(mergeRecent(list, entry('a.pdf', 3))).toEqual([entry('a.pdf', 3), entry('b.pdf', 2), entry('a.pdf', 0, '/x/a.pdf')]);
  });

  it.each([
    ['the same file again replaces its entry', 'X', ['a.pdf#X', 'b.pdf#Y'], ['a.pdf#X', 'b.pdf#Y']],
    ['another file of the same name keeps both', 'Z', ['a.pdf#X', 'b.pdf#Y'], ['a.pdf#Z', 'a.pdf#X', 'b.pdf#Y']],
    ['an entry without a host id gives way', 'X', ['a.pdf#', 'b.pdf#Y'], ['a.pdf#X', 'b.pdf#Y']],
  ])('host file ids: %s', (_label, id, before, after) => {
    const parse = (s: string): RecentEntry => {
      const [name, file] = s.split('#');
      return { name: name!, ext: 'pdf', lastOpen: 1, ...(file ? { file } : {}) };
    };
    const merged = mergeRecent(before.map(parse), { name: 'a.pdf', ext: 'pdf', lastOpen: 1, file: id });
    expect(merged.map((e) => `${e.name}#${e.file ?? ''}`)).toEqual(after);
  });

  it('tells which host ids left the list', () => {
    let list: RecentEntry[] = [];
    for (let i = 0; i < 20; i++) list = mergeRecent(list, { name: `f${i}.pdf`, ext: 'pdf', lastOpen: i, file: `id${i}` });
    const next = mergeRecent(list, { name: 'new.pdf', ext: 'pdf', lastOpen: 99, file: 'fresh' });
    expect(droppedFiles(list, next)).toEqual(['id0']);
    expect(droppedFiles(next, next)).toEqual([]);
  });

  it('keeps the newest 20', () => {
    let list: RecentEntry[] = [];
    for (let i = 0; i < 21; i++) list = mergeRecent(list, entry(`f${i}.pdf`, i));
    expect(list).toHaveLength(20);
    expect(list[0].name).toBe('f20.pdf');
    expect(list.some((e) => e.name === 'f0.pdf')).toBe(false);
  });
});

describe('addRecent', () => {
  it('stores members in the order name, ext, lastOpen without a path member', () => {
    localStorage.clear();
    addRecent([], { name: '合同.pdf', ext: 'pdf', lastOpen: 1700000000000 });
    expect(localStorage.getItem(RECENTS_KEY)).toBe('[{"name":"合同.pdf","ext":"pdf","lastOpen":1700000000000}]');
  });
});
