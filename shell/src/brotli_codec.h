#pragma once
// Brotli for the embedded page: the build-time packer compresses, the host decompresses.
#include <cstdint>
#include <span>
#include <vector>

namespace ql::host {

// Best compression; only the build tool and tests pay for it.
std::vector<std::uint8_t> brotliCompress(std::span<const std::uint8_t> raw);

// Decodes exactly `expectedSize` bytes; throws std::runtime_error when the stream is
// damaged or its length differs, so a bad table never yields a truncated page.
std::vector<std::uint8_t> brotliDecompress(std::span<const std::uint8_t> compressed, std::size_t expectedSize);

}  // namespace ql::host
