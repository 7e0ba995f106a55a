// Runs the WebAssembly readers (node build of the same sources) and the native
// qlextract over the same files and fails on any difference in result or message.
// Usage: node wasm_matches_native.cjs MODULE QLEXTRACT PATH...   (paths: files or folders)
'use strict';
const utf8 = new TextDecoder();
// The engine's result block: a 32-bit little-endian length, then UTF-8 JSON.
const resultText = (engine, out) => utf8.decode(engine.HEAPU8.subarray(out + 4, out + 4 + new DataView(engine.HEAPU8.buffer).getUint32(out, true)));
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const [modulePath, qlextract, ...inputs] = process.argv.slice(2);
const files = inputs.flatMap((p) =>
  fs.statSync(p).isDirectory()
    ? fs.readdirSync(p).map((f) => path.join(p, f)).filter((f) => fs.statSync(f).isFile())
    : [p]);

function wasmRead(engine, bytes) {
  const input = engine._malloc(Math.max(bytes.length, 1));
  engine.HEAPU8.set(bytes, input);
  const call = (entry) => {
    const out = engine[entry](input, bytes.length);
    const json = resultText(engine, out);
    engine._free(out);
    return JSON.parse(json);
  };
  try {
    const doc = call('_ql_read_doc');
    // qlextract picks the reader by the streams a container holds; here a
    // container the Word reader calls another kind goes to the presentation reader.
    const otherKind = (r) => typeof r.error === 'string' && /^文件内容与扩展名不符$|缺少 WordDocument 流|缺少 PowerPoint Document 流/.test(r.error);
    if (!otherKind(doc)) return doc;
    const ppt = call('_ql_read_ppt');
    return otherKind(ppt) ? { unrecognised: true } : ppt;
  } finally {
    engine._free(input);
  }
}

function nativeRead(file) {
  const run = spawnSync(qlextract, ['--json', file], { encoding: 'utf8', maxBuffer: 1 << 30 });
  if (run.status === 0) return JSON.parse(run.stdout);
  if (run.status === 1) return { error: run.stderr.trim() };
  throw new Error(`qlextract ${file}: status ${run.status} ${run.stderr}`);
}

require(path.resolve(modulePath))().then((engine) => {
  let failures = 0;
  for (const file of files) {
    const wasm = wasmRead(engine, fs.readFileSync(file));
    const native = nativeRead(file);
    const same = wasm.unrecognised ? typeof native.error === 'string' : JSON.stringify(wasm) === JSON.stringify(native);
    if (!same) {
      failures += 1;
      console.log(`DIFFERS ${file}\n  wasm:   ${JSON.stringify(wasm).slice(0, 300)}\n  native: ${JSON.stringify(native).slice(0, 300)}`);
    }
  }
  console.log(`${files.length} files compared, ${failures} differ`);
  process.exit(failures === 0 && files.length > 0 ? 0 : 1);
});
