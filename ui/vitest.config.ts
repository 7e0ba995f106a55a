import { defineConfig } from 'vitest/config';
import path from 'node:path';

export default defineConfig({
  resolve: {
    alias: [{ find: /^mammoth$/, replacement: 'mammoth/mammoth.browser.js' }],
  },
  test: {
    root: path.resolve(import.meta.dirname),
    include: ['{frame,ooxml,pdf,word,sheet,slides}/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    // Tests wait for states, not for time: on a busy machine (every core taken) a step that takes
    // milliseconds when quiet can take seconds, and only a hung test should fail.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
