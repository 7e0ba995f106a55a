/*
 * Decodes one embedded asset in a single streaming call into a buffer sized from the table's
 * recorded length, rejecting any stream that fails, falls short, runs long or leaves input unread.
 */
#include <brotli/decode.h>

#include <memory>
#include <stdexcept>

#include "brotli_codec.h"

namespace ql::host {

std::vector<std::uint8_t> brotliDecompress(std::span<const std::uint8_t> compressed, std::size_t expectedSize) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) throw std::runtime_error("内置页面资源无法解压");

  // One spare byte lets an over-long stream show itself instead of being cut silently.
  std::vector<std::uint8_t> out(expectedSize + 1);
  const std::uint8_t* next_in = compressed.data();
  std::size_t avail_in = compressed.size();
  std::uint8_t* next_out = out.data();
  std::size_t avail_out = out.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
  const std::size_t produced = out.size() - avail_out;
  // Example: expectedSize 100 gives a 101-byte buffer; a stream that yields 101 bytes fails here,
  // as does one that yields 99 or leaves trailing input.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || produced != expectedSize || avail_in != 0) {
    throw std::runtime_error("内置页面资源已损坏");
  }
  out.resize(produced);
  return out;
}

}  // namespace ql::host
