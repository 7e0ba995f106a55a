// WebAssembly readDoc/readPpt throughput in node, and its ratio to the native
// figures that engine_bench wrote (JSON).
'use strict';
const utf8 = new TextDecoder();
// The engine's result block: a 32-bit little-endian length, then UTF-8 JSON.
const resultText = (engine, out) => utf8.decode(engine.HEAPU8.subarray(out + 4, out + 4 + new DataView(engine.HEAPU8.buffer).getUint32(out, true)));
const fs = require('node:fs');
const path = require('node:path');
const [modulePath, docPath, pptPath, nativeJson] = process.argv.slice(2);

require(path.resolve(modulePath))().then((engine) => {
  const native = Object.fromEntries(
    JSON.parse(fs.readFileSync(nativeJson, 'utf8')).benchmarks.map((b) => [b.name, b.bytes_per_second]));
  for (const [name, entry, file] of [['readDoc', '_ql_read_doc', docPath], ['readPpt', '_ql_read_ppt', pptPath]]) {
    const bytes = fs.readFileSync(file);
    const once = () => {
      // What the page does per call: copy in, read, decode the JSON text, free.
      const input = engine._malloc(bytes.length);
      engine.HEAPU8.set(bytes, input);
      const out = engine[entry](input, bytes.length);
      const json = resultText(engine, out);
      engine._free(out);
      engine._free(input);
      return json;
    };
    for (let i = 0; i < 5; i += 1) once();
    // CPU time, as Google Benchmark reports it, so a busy machine skews both alike.
    let runs = 0;
    const start = process.cpuUsage();
    let elapsed = 0;
    while (elapsed < 1 || runs < 10) {
      once();
      runs += 1;
      const used = process.cpuUsage(start);
      elapsed = (used.user + used.system) / 1e6;
    }
    const wasm = (bytes.length * runs) / elapsed;
    const ratio = native[`${name}Json`] / wasm;
    console.log(`${name} incl. JSON: wasm ${(wasm / 1048576).toFixed(1)} MB/s, native ${(native[`${name}Json`] / 1048576).toFixed(1)} MB/s, ` +
      `native/wasm ${ratio.toFixed(2)}x (target ≤ 2)`);
  }
});
