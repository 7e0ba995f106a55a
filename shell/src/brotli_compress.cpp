/*
 * Compresses a buffer in one call at Brotli's highest quality and largest window, sizing the
 * output by the encoder's worst-case bound and then shrinking it to the bytes actually written.
 */
#include <brotli/encode.h>

#include <stdexcept>

#include "brotli_codec.h"

namespace ql::host {

std::vector<std::uint8_t> brotliCompress(std::span<const std::uint8_t> raw) {
  std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  if (size == 0) size = raw.size() + 1024;  // the bound is 0 only for absurd inputs
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, raw.size(), raw.data(),
                             &size, out.data())) {
    throw std::runtime_error("Brotli 压缩失败");
  }
  out.resize(size);
  return out;
}

}  // namespace ql::host
