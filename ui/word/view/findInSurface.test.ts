import { describe, expect, it } from 'vitest';
import { surfaceFinder } from './findInSurface';
import { sanitizePaste } from './pasteContent';

function searchAll(finder: ReturnType<typeof surfaceFinder>, query: string): Promise<number> {
  return new Promise((resolve) => finder.search(query, (hits, done) => done && resolve(hits)));
}

describe('surfaceFinder', () => {
  it('counts hits case-insensitively across paragraphs, and reveal selects the hit', async () => {
    const root = document.createElement('div');
    root.innerHTML = '<p><span>Alpha 青岚</span> alpha</p><p>ALPHA<b>青岚</b></p>';
    document.body.append(root);
    const finder = surfaceFinder(() => root);
    expect(await searchAll(finder, 'alpha')).toBe(3);
    expect(await searchAll(finder, '青岚')).toBe(2);
    finder.reveal(1);
    expect(document.getSelection()!.toString()).toBe('青岚');
    expect(document.getSelection()!.anchorNode!.parentElement!.localName).toBe('b');
    expect(await searchAll(finder, '')).toBe(0);
    finder.clear();
    root.remove();
  });
});

describe('sanitizePaste', () => {
  it.each([
    ['<p style="color:red" data-p="3"><b onclick="x()">粗</b><i>斜</i><u>下</u><a href="javascript:x">链</a></p>', '<p><b>粗</b><i>斜</i><u>下</u>链</p>'],
    ['<div>一</div><h1>标题</h1><script>alert(1)</script><img src=x onerror=alert(1)>', '<p>一</p><p>标题</p>'],
    ['<span data-r="2">文字</span><br>', '文字<br>'],
  ])('%s', (html, expected) => {
    expect(sanitizePaste(html)).toBe(expected);
  });
});
