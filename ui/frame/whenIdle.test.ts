import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterNextPaint, IDLE_FALLBACK_MS, whenIdleAfterFirstPaint } from './whenIdle';

describe('waiting for the page to paint and go idle', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('a page that gets no frames (hidden window) still goes on', async () => {
    vi.useFakeTimers();
    vi.stubGlobal('requestAnimationFrame', vi.fn());
    const done = vi.fn();
    void afterNextPaint().then(done);
    await vi.advanceTimersByTimeAsync(50);
    expect(done).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(100);
    expect(done).toHaveBeenCalledTimes(1);
  });

  it('without idle callbacks (WebKitGTK) the task runs once, on a timer after the first frame', async () => {
    vi.useFakeTimers();
    vi.stubGlobal('requestIdleCallback', undefined);
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => setTimeout(() => callback(0), 16));
    const task = vi.fn();
    whenIdleAfterFirstPaint(task);
    await vi.advanceTimersByTimeAsync(16);
    expect(task).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(IDLE_FALLBACK_MS + 1);
    expect(task).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10 * IDLE_FALLBACK_MS);
    expect(task).toHaveBeenCalledTimes(1);
  });
});
