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
  },
});
