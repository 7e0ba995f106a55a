import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import path from 'node:path';

// The host embeds exactly four files (page, script, style sheet, PDF worker), so
// everything else — wasm included — is inlined into the one script.
const outDir = process.env.QL_UI_OUT ?? path.resolve(import.meta.dirname, '../build/ui/dist');
const engineModule =
  process.env.QL_ENGINE_MODULE ?? path.resolve(import.meta.dirname, '../build/engine/wasm/qlengine.mjs');

export default defineConfig({
  base: './',
  root: import.meta.dirname,
  plugins: [react()],
  resolve: {
    alias: { 'ql-engine-wasm': engineModule },
  },
  build: {
    outDir,
    emptyOutDir: true,
    cssCodeSplit: false,
    modulePreload: false,
    reportCompressedSize: false,
    chunkSizeWarningLimit: 100_000,
    assetsInlineLimit: (file: string) => !/pdf\.worker(\.min)?\.mjs$/.test(file),
    rolldownOptions: {
      output: {
        codeSplitting: false,
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: (a: { names: string[] }) =>
          a.names.some((n) => n.endsWith('.css'))
            ? 'assets/index-[hash][extname]'
            : 'assets/[name]-[hash][extname]',
      },
    },
  },
});
