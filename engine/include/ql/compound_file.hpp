#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// An OLE2 compound file opened from bytes: finds the streams of the root storage
// by name. Every chain is checked against the file's size and for cycles, so a
// damaged container fails with a ReadError instead of looping or over-reading.
class CompoundFile {
 public:
  explicit CompoundFile(std::span<const std::uint8_t> bytes);

  // The bytes of the stream directly under the root storage with this name
  // (compared case-insensitively, as the format does), or nothing.
  std::optional<std::vector<std::uint8_t>> stream(std::u16string_view name) const;
  bool hasStream(std::u16string_view name) const { return findStream(name) != nullptr; }
  // Whether the root holds a storage (a folder of streams) of this name.
  bool hasStorage(std::u16string_view name) const { return findEntry(0, name, 1) != nullptr; }

  // The same bytes without copying when the stream lies in consecutive sectors
  // (as writers usually store it); otherwise they are gathered into `storage`.
  // The span lives as long as this container's input bytes and `storage`.
  std::optional<std::span<const std::uint8_t>> streamView(std::u16string_view name,
                                                          std::vector<std::uint8_t>& storage) const;
  // The same for a stream inside a storage of the root (a second copy of a
  // document kept beside the first, as dual-format presentations do).
  std::optional<std::span<const std::uint8_t>> streamView(std::u16string_view storageName, std::u16string_view name,
                                                          std::vector<std::uint8_t>& storage) const;

  struct Entry {
    std::u16string name;
    std::uint8_t type = 0;  // 1 storage, 2 stream, 5 root
    std::uint32_t left = 0, right = 0, child = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
  };

 private:
  // Where a chain's sectors live: regular sectors in the file (sector 0 after the
  // header) or 64-byte sectors in the mini stream.
  struct Area {
    std::span<const std::uint8_t> data;
    const std::vector<std::uint32_t>* table;
    std::size_t unit;
    std::size_t base;     // offset of sector 0
    std::uint64_t count;  // sectors that exist
    std::size_t offset(std::uint32_t sector) const { return base + std::size_t{sector} * unit; }
  };
  Area regular() const;
  Area areaOf(const Entry& e) const;

  const Entry* findStream(std::u16string_view name) const { return findEntry(0, name, 2); }
  // The entry of this name and type among the children of entry `parent`.
  const Entry* findEntry(std::uint32_t parent, std::u16string_view name, std::uint8_t type) const;
  std::optional<std::span<const std::uint8_t>> view(const Entry& e, std::vector<std::uint8_t>& storage) const;
  std::vector<std::uint32_t> chainSectors(const Area& area, std::uint32_t start, std::uint64_t limit) const;
  std::vector<std::uint8_t> gather(const Area& area, std::uint32_t start, std::uint64_t size) const;

  std::span<const std::uint8_t> bytes_;
  unsigned sectorShift_ = 9;
  std::uint64_t sectorCount_ = 0;
  std::uint32_t miniCutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<std::uint8_t> miniStream_;
  std::vector<Entry> entries_;
};

}  // namespace ql
