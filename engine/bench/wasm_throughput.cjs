// WebAssembly readDoc/readPpt throughput in node, set against the native figures
// that engine_bench wrote (JSON). Two figures per reader: the engine call alone
// (reading plus writing the JSON text, the same work as native readDocJson), and
// the whole call the page makes (copy in, engine call, decode the text, JSON.parse).
// CPU time, as Google Benchmark reports it, so a busy machine skews both alike.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const utf8 = new TextDecoder();
const [modulePath, docPath, pptPath, nativeJson] = process.argv.slice(2);
const cpuMs = () => {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
};

require(path.resolve(modulePath))().then((engine) => {
  const native = Object.fromEntries(
    JSON.parse(fs.readFileSync(nativeJson, 'utf8')).benchmarks.map((b) => [b.name, b.bytes_per_second]));
  for (const [name, entry, file] of [['readDoc', '_ql_read_doc', docPath], ['readPpt', '_ql_read_ppt', pptPath]]) {
    const bytes = fs.readFileSync(file);
    let engineMs = 0;
    const once = () => {
      const input = engine._malloc(bytes.length);
      engine.HEAPU8.set(bytes, input);
      const start = cpuMs();
      const out = engine[entry](input, bytes.length);
      engineMs += cpuMs() - start;
      const size = new DataView(engine.HEAPU8.buffer).getUint32(out, true);
      const result = JSON.parse(utf8.decode(engine.HEAPU8.subarray(out + 4, out + 4 + size)));
      engine._free(out);
      engine._free(input);
      return result;
    };
    for (let i = 0; i < 30; i += 1) once(); // past the optimising compiler's tier-up
    engineMs = 0;
    let runs = 0;
    const start = cpuMs();
    while (cpuMs() - start < 2000 || runs < 10) {
      once();
      runs += 1;
    }
    const wholeMs = cpuMs() - start;
    const mbps = (ms) => (bytes.length * runs) / (ms / 1000) / 1048576;
    const nativeMbps = native[`${name}Json`] / 1048576;
    console.log(`${name}: engine call wasm ${mbps(engineMs).toFixed(1)} MB/s vs native ${nativeMbps.toFixed(1)} MB/s ` +
      `(native/wasm ${(nativeMbps / mbps(engineMs)).toFixed(2)}x, target ≤ 2); ` +
      `whole page call ${mbps(wholeMs).toFixed(1)} MB/s (${(nativeMbps / mbps(wholeMs)).toFixed(2)}x)`);
  }
});
