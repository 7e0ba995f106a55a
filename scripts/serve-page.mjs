#!/usr/bin/env node
// Serves the built page on 127.0.0.1 (browser tests, and `make run` without a desktop).
// Usage: serve-page.mjs DIST_DIR [PORT]
import { createServer } from 'node:http';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { promisify } from 'node:util';
import path from 'node:path';

const root = path.resolve(process.argv[2] ?? 'build/ui/dist');
const port = Number(process.argv[3] ?? 5173);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// The desktop host serves the PDF engine a Chinese face fontconfig chooses at this address; so does
// this server, from the same choice, so that the page's path is the one the host gives.
const CJK_FONT_PATH = '/engine-fonts/cjk';
async function cjkFont() {
  const { stdout } = await promisify(execFile)('fc-match', ['-f', '%{file}\n%{index}', 'serif:lang=zh-cn']);
  const [file, index] = stdout.split('\n');
  return { body: await readFile(file), index: String(Number(index) || 0) };
}

createServer(async (req, res) => {
  const pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
  if (pathname === CJK_FONT_PATH) {
    try {
      const font = await cjkFont();
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'X-Font-Face-Index': font.index }).end(font.body);
    } catch {
      res.writeHead(404).end();
    }
    return;
  }
  const rel = pathname === '/' ? 'index.html' : pathname.slice(1);
  const file = path.resolve(root, rel);
  if (!file.startsWith(root + path.sep)) {
    res.writeHead(404).end();
    return;
  }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
}).listen(port, '127.0.0.1', () => {
  console.log(`青岚办公: http://127.0.0.1:${port}/index.html`);
});
