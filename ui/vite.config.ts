import { defineConfig, type Plugin, type UserConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { SHARED_MODULES_KEY, SHARED_MODULE_NAMES } from './frame/sharedModules';

// The host embeds exactly five files: the page (index.html, which carries the frame's code),
// the style sheet, the viewers' script, the PDF engine's worker and its WebAssembly module.
// Everything else is inlined into the script that uses it. Two builds make them (build.mjs runs both): first the
// viewers' script with the worker ("--mode viewers"), then the page, which names that script.
const outDir = process.env.QL_UI_OUT ?? path.resolve(import.meta.dirname, '../build/ui/dist');
const engineModule =
  process.env.QL_ENGINE_MODULE ?? path.resolve(import.meta.dirname, '../build/engine/wasm/qlengine.mjs');
const VIEWER_FOLDERS = /[\\/]ui[\\/](pdf|word|sheet|slides)[\\/]/;

/** In the viewers' script, React is the frame's (see frame/sharedModules.ts), read from the global it is put under. */
function modulesFromTheFrame(): Plugin {
  const load = createRequire(import.meta.url);
  const prefix = '\0frame-module:';
  return {
    name: 'ql-modules-from-the-frame',
    enforce: 'pre',
    resolveId(id) {
      return (SHARED_MODULE_NAMES as readonly string[]).includes(id) ? prefix + id : null;
    },
    load(id) {
      if (!id.startsWith(prefix)) return null;
      const name = id.slice(prefix.length);
      const names = Object.keys(load(name)).filter((n) => n !== 'default' && /^[A-Za-z_$][\w$]*$/.test(n));
      return [
        `const m = globalThis[${JSON.stringify(SHARED_MODULES_KEY)}][${JSON.stringify(name)}];`,
        'export default m;',
        `export const { ${names.join(', ')} } = m;`,
      ].join('\n');
    },
  };
}

/** The frame's script goes into the page itself, so that the first paint needs nothing but the page and the style sheet. */
function frameInThePage(): Plugin {
  return {
    name: 'ql-frame-in-the-page',
    enforce: 'post',
    generateBundle(_, bundle) {
      const page = bundle['index.html'];
      const scripts = Object.values(bundle).filter((f) => f.type === 'chunk');
      if (page?.type !== 'asset' || scripts.length !== 1 || scripts[0].type !== 'chunk') {
        this.error('the page build must make index.html and one script');
      }
      const script = scripts[0];
      const viewerCode = script.moduleIds.filter((id) => VIEWER_FOLDERS.test(id));
      if (viewerCode.length > 0) {
        this.error(`viewer code in the frame (load it through viewerModules.ts): ${viewerCode.join(', ')}`);
      }
      const tag = new RegExp(`<script type="module" crossorigin src="\\./${script.fileName.replace(/[.]/g, '\\.')}"></script>`);
      const html = String(page.source);
      if (!tag.test(html)) this.error(`no script tag for ${script.fileName} in index.html`);
      // An inline script ends at the first "</script": never let the code contain one.
      const code = script.code.replace(/<\/script/gi, '<\\/script');
      page.source = html.replace(tag, () => `<script type="module">${code}</script>`);
      delete bundle[script.fileName];
    },
  };
}

function viewerScriptName(): string {
  const assets = path.join(outDir, 'assets');
  const found = readdirSync(assets).filter((f) => /^index-.*\.js$/.test(f));
  if (found.length !== 1) throw new Error(`expected the viewers' script in ${assets}: build with build.mjs`);
  return `./assets/${found[0]}`;
}

const shared: UserConfig = {
  base: './',
  root: import.meta.dirname,
  plugins: [react()],
  resolve: {
    alias: { 'ql-engine-wasm': engineModule },
  },
};

const output = {
  codeSplitting: false,
  // All-ASCII output: the web view keeps a script's text for as long as its code lives, in
  // one byte per character only when no character needs more.
  charset: 'ascii',
} as const;

export default defineConfig(({ mode }): UserConfig => {
  if (mode === 'viewers') {
    return {
      ...shared,
      plugins: [modulesFromTheFrame(), ...shared.plugins!],
      define: { 'process.env.NODE_ENV': JSON.stringify('production') },
      worker: {
        // The PDF engine's worker (PDFium's glue inside it) and PDFium's WebAssembly module beside it.
        format: 'es',
        rolldownOptions: {
          output: { ...output, entryFileNames: 'assets/pdf-engine-[hash].js', assetFileNames: 'assets/[name]-[hash][extname]' },
        },
      },
      build: {
        outDir,
        emptyOutDir: true,
        modulePreload: false,
        reportCompressedSize: false,
        chunkSizeWarningLimit: 100_000,
        // A WebAssembly module stays a file of its own: the engine compiles it from its bytes.
        assetsInlineLimit: (file) => !file.endsWith('.wasm'),
        rolldownOptions: {
          input: path.resolve(import.meta.dirname, 'viewerModules.ts'),
          preserveEntrySignatures: 'strict',
          output: { ...output, entryFileNames: 'assets/index-[hash].js' },
        },
      },
    };
  }
  return {
    ...shared,
    plugins: [...shared.plugins!, frameInThePage()],
    define: { __QL_VIEWER_SCRIPT__: JSON.stringify(viewerScriptName()) },
    build: {
      outDir,
      emptyOutDir: false,
      cssCodeSplit: false,
      modulePreload: false,
      reportCompressedSize: false,
      assetsInlineLimit: () => true,
      rolldownOptions: {
        output: {
          ...output,
          entryFileNames: 'assets/index-[hash].js',
          assetFileNames: 'assets/index-[hash][extname]',
        },
      },
    },
  };
});
