#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace ql {

// Little-endian reads over a byte span. A byte past the end counts as 0 (the
// legacy formats' rule), so no call site indexes raw memory.
class LeReader {
 public:
  explicit LeReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }

  std::uint8_t u8(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }

  std::uint16_t u16(std::size_t at) const {
    if (at >= bytes_.size()) return 0;  // also keeps at + 1 from wrapping
    return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8));
  }

  std::uint32_t u32(std::size_t at) const {
    if (at >= bytes_.size()) return 0;
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace ql
