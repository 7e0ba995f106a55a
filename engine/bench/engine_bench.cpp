// readDoc and readPpt throughput on the files named by QL_BENCH_DOC and QL_BENCH_PPT,
// and on the built ones named by QL_BENCH_DOC_FAST_SAVED and QL_BENCH_PPT_POWERPOINT.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "ql/doc_reader.hpp"
#include "ql/json_output.hpp"
#include "ql/ppt_reader.hpp"

namespace {

// Reads the whole file named by the environment variable `env` into memory. An unset variable, or
// a file that yields no bytes, gives an empty vector, which run treats as a skip.
std::vector<std::uint8_t> load(const char* env) {
  const char* path = std::getenv(env);
  if (path == nullptr) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Read>
void run(benchmark::State& state, const char* env, Read read) {
  // Loading happens once, before the timed loop, so file input is never part of the measured time.
  const auto bytes = load(env);
  if (bytes.empty()) {
    state.SkipWithError("input file not set");
    return;
  }
  // DoNotOptimize keeps each result alive, so the compiler cannot drop the read as unused; every
  // iteration parses the same loaded bytes.
  for (auto _ : state) benchmark::DoNotOptimize(read(bytes));
  // Throughput is input size times iterations: 200 iterations over a 5 MB file report 1000 MB. The
  // JSON benchmarks count only input bytes, not the JSON text they produce.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void readDoc(benchmark::State& state) { run(state, "QL_BENCH_DOC", [](const auto& b) { return ql::readDoc(b); }); }
// What plain-text extraction reads: no character formatting.
void readDocText(benchmark::State& state) {
  run(state, "QL_BENCH_DOC", [](const auto& b) { return ql::readDoc(b, ql::DocDetail::TextOnly); });
}
void readPpt(benchmark::State& state) { run(state, "QL_BENCH_PPT", [](const auto& b) { return ql::readPpt(b); }); }
void readDocFastSaved(benchmark::State& state) {
  run(state, "QL_BENCH_DOC_FAST_SAVED", [](const auto& b) { return ql::readDoc(b); });
}
void readPptPowerPointStyle(benchmark::State& state) {
  run(state, "QL_BENCH_PPT_POWERPOINT", [](const auto& b) { return ql::readPpt(b); });
}
// The whole call the page makes: read, then the JSON text it receives.
void readDocJson(benchmark::State& state) {
  run(state, "QL_BENCH_DOC", [](const auto& b) { return ql::docJson(ql::readDoc(b)); });
}
void readPptJson(benchmark::State& state) {
  run(state, "QL_BENCH_PPT", [](const auto& b) { return ql::pptJson(ql::readPpt(b)); });
}

}  // namespace

// Milliseconds, because each iteration parses a whole document.
BENCHMARK(readDoc)->Unit(benchmark::kMillisecond);
BENCHMARK(readDocText)->Unit(benchmark::kMillisecond);
BENCHMARK(readPpt)->Unit(benchmark::kMillisecond);
BENCHMARK(readDocFastSaved)->Unit(benchmark::kMillisecond);
BENCHMARK(readPptPowerPointStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(readDocJson)->Unit(benchmark::kMillisecond);
BENCHMARK(readPptJson)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
