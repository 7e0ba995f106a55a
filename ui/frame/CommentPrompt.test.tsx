import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommentPrompt, type CommentPromptProps } from './CommentPrompt';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;

beforeEach(() => {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

function show(props: Partial<CommentPromptProps> = {}) {
  const all: CommentPromptProps = { x: 10, y: 20, placeholder: '批注内容（Enter 确定）', onOk: vi.fn(), onCancel: vi.fn(), ...props };
  act(() => root.render(<CommentPrompt {...all} />));
  return all;
}

const input = () => host.querySelector('input')!;
const button = (label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent === label)!;

function type(text: string) {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setValue.call(input(), text);
    input().dispatchEvent(new Event('input', { bubbles: true }));
  });
}
const press = (key: string) => act(() => void input().dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true })));

describe('CommentPrompt', () => {
  it('opens focused, with the placeholder, fixed above everything', () => {
    show();
    expect(document.activeElement).toBe(input());
    expect(input().placeholder).toBe('批注内容（Enter 确定）');
    const box = host.firstElementChild as HTMLElement;
    expect([box.style.position, box.style.zIndex]).toEqual(['fixed', '1000']);
  });

  it('confirms trimmed text with Enter or 确定', () => {
    const props = show();
    type('  重要条款\u3000');
    press('Enter');
    act(() => button('确定').click());
    expect(props.onOk).toHaveBeenNthCalledWith(1, '重要条款');
    expect(props.onOk).toHaveBeenNthCalledWith(2, '重要条款');
  });

  it('ignores blank text', () => {
    const props = show();
    type(' \u3000 ');
    press('Enter');
    act(() => button('确定').click());
    expect(props.onOk).not.toHaveBeenCalled();
  });

  it('cancels with Escape or 取消, never on its own', () => {
    const props = show();
    act(() => input().blur());
    act(() => document.body.click());
    expect(props.onCancel).not.toHaveBeenCalled();
    press('Escape');
    act(() => button('取消').click());
    expect(props.onCancel).toHaveBeenCalledTimes(2);
  });

  it('moves to a new position without losing the text typed', () => {
    const props = show({ x: 10, y: 20 });
    type('草稿');
    show({ ...props, x: 300, y: 200 });
    expect(input().value).toBe('草稿');
    expect((host.firstElementChild as HTMLElement).style.left).toBe('300px');
  });
});
