// Builds the page into five files (see vite.config.ts): the viewers' script, the PDF engine worker and its module
// first, then the page with the frame's code, which names that script.
//   node build.mjs [--logLevel LEVEL]
import { build } from 'vite';

const at = process.argv.indexOf('--logLevel');
const logLevel = at >= 0 ? process.argv[at + 1] : 'info';
await build({ mode: 'viewers', logLevel });
await build({ mode: 'production', logLevel });
