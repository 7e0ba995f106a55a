/*
 * Lays out the file through one growing FAT vector. Stream chains come first from sector 0, then
 * the directory chain, then the FAT and DIFAT sectors. Next the header, DIFAT, FAT, stream bytes
 * and 128-byte directory entries are written into a zero-filled buffer. BuiltCompoundFile returns
 * the bytes with the sector size and the locations of the streams, FAT and directory, so tests can
 * damage chosen entries through sectorOffset and fatEntryOffset. put16 and put32 write low byte
 * first and grow the buffer to fit.
 */
#pragma once
// Builds small compound files byte by byte for the tests: every stream in
// regular sectors (mini cutoff 0), a right-leaning directory under the root,
// and as many FAT and DIFAT sectors as the content needs.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ql::testing {

using Bytes = std::vector<std::uint8_t>;

struct NamedStream {
  std::u16string name;
  Bytes data;
  std::u16string storage;  // empty: directly under the root
};

struct BuiltCompoundFile {
  Bytes bytes;
  std::size_t sectorSize = 512;
  std::vector<std::uint32_t> streamStart;  // first sector of each stream
  std::uint32_t firstFatSector = 0;
  std::uint32_t dirStart = 0;
  // Sector n starts after one header block of sectorSize bytes, so sector 0 sits at offset 512 or
  // 4096.
  std::size_t sectorOffset(std::uint32_t sector) const { return (sector + 1) * sectorSize; }
  // Offset of the FAT entry for `sector` (valid while the FAT is contiguous, as built).
  std::size_t fatEntryOffset(std::uint32_t sector) const { return sectorOffset(firstFatSector) + 4 * sector; }
};

inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

inline BuiltCompoundFile buildCompoundFile(const std::vector<NamedStream>& streams, std::size_t sectorSize = 512) {
  constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
  // Count of 4-byte FAT entries, or sector numbers, that one sector holds: 128 at 512 bytes.
  const std::size_t per = sectorSize / 4;
  std::vector<std::uint32_t> fat;
  BuiltCompoundFile out;
  out.sectorSize = sectorSize;
  // Reserves count consecutive sectors at the end of the FAT, each linked to the next and the last
  // marked end. With three entries present and count 2, it adds 3→4 and 4→end and returns 3. A
  // zero count adds nothing and returns end.
  auto chain = [&](std::size_t count) {
    const auto first = static_cast<std::uint32_t>(fat.size());
    for (std::size_t i = 0; i < count; ++i) fat.push_back(i + 1 < count ? first + i + 1 : kEnd);
    return count == 0 ? kEnd : first;
  };
  // Each stream gets ceil(size / sectorSize) sectors, so 1300 bytes take three 512-byte sectors
  // and an empty stream starts at end.
  for (const auto& s : streams) out.streamStart.push_back(chain((s.data.size() + sectorSize - 1) / sectorSize));
  std::vector<std::u16string> storages;
  for (const auto& s : streams)
    if (!s.storage.empty() && std::find(storages.begin(), storages.end(), s.storage) == storages.end())
      storages.push_back(s.storage);
  // One 128-byte entry is needed for each stream, for each distinct storage and for the root;
  // three streams fit one 512-byte sector.
  const std::size_t dirSectors = ((streams.size() + storages.size() + 1) * 128 + sectorSize - 1) / sectorSize;
  const std::uint32_t dirStart = out.dirStart = chain(dirSectors);
  std::size_t fatCount = 0, difatCount = 0;
  // The FAT must also cover its own sectors and the DIFAT sectors, so both counts are recomputed
  // until they stop changing. The header lists 109 FAT sectors and each DIFAT sector lists per - 1
  // more. Example: 14456 other sectors give 113 FAT and 1 DIFAT, then 114 and 1, which then
  // repeats.
  for (;;) {
    const std::size_t total = fat.size() + fatCount + difatCount;
    const std::size_t f = (total + per - 1) / per;
    const std::size_t d = f > 109 ? (f - 109 + per - 2) / (per - 1) : 0;
    if (f == fatCount && d == difatCount) break;
    fatCount = f;
    difatCount = d;
  }
  out.firstFatSector = static_cast<std::uint32_t>(fat.size());
  for (std::size_t i = 0; i < fatCount; ++i) fat.push_back(kFatSect);
  const auto firstDifat = static_cast<std::uint32_t>(fat.size());
  for (std::size_t i = 0; i < difatCount; ++i) fat.push_back(kDifSect);
  // Counted before padding, because the fill below only completes the last FAT sector with free
  // markers and adds no sectors.
  const std::size_t sectorCount = fat.size();
  fat.resize(fatCount * per, kFree);

  Bytes& b = out.bytes;
  // Holds one header block plus every allocated sector, all zero, so unused sector tails and entry
  // fields stay zero.
  b.assign((sectorCount + 1) * sectorSize, 0);
  const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(sig, sig + 8, b.begin());
  put16(b, 0x18, 0x3E);
  // Version 3 pairs with 512-byte sectors and version 4 with 4096. The shift at 0x1E is 9 or 12,
  // the base-two logarithm of the sector size.
  put16(b, 0x1A, sectorSize == 512 ? 3 : 4);
  put16(b, 0x1C, 0xFFFE);
  put16(b, 0x1E, sectorSize == 512 ? 9 : 12);
  put16(b, 0x20, 6);
  put32(b, 0x2C, static_cast<std::uint32_t>(fatCount));
  put32(b, 0x30, dirStart);
  put32(b, 0x38, 0);  // mini cutoff 0: every stream in regular sectors
  put32(b, 0x3C, kEnd);
  put32(b, 0x44, difatCount ? firstDifat : kEnd);
  put32(b, 0x48, static_cast<std::uint32_t>(difatCount));
  // The header holds the first 109 FAT sector numbers; unused slots are marked free.
  for (std::size_t i = 0; i < 109; ++i) put32(b, 0x4C + 4 * i, i < fatCount ? out.firstFatSector + i : kFree);
  for (std::size_t d = 0; d < difatCount; ++d) {
    const std::size_t at = out.sectorOffset(firstDifat + d);
    // Each DIFAT sector continues the list from index 109 with per - 1 numbers and uses its last
    // slot to link the next DIFAT sector or end.
    for (std::size_t i = 0; i + 1 < per; ++i) {
      const std::size_t k = 109 + d * (per - 1) + i;
      put32(b, at + 4 * i, k < fatCount ? out.firstFatSector + static_cast<std::uint32_t>(k) : kFree);
    }
    put32(b, at + 4 * (per - 1), d + 1 < difatCount ? firstDifat + d + 1 : kEnd);
  }
  // The FAT is written contiguously from firstFatSector, which is what fatEntryOffset relies on.
  for (std::size_t i = 0; i < fat.size(); ++i) put32(b, out.sectorOffset(out.firstFatSector) + 4 * i, fat[i]);
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const auto& data = streams[s].data;
    // Streams occupy consecutive sectors from their start, so byte i lands in sector start + i /
    // sectorSize.
    for (std::size_t i = 0; i < data.size(); ++i)
      b[out.sectorOffset(out.streamStart[s] + static_cast<std::uint32_t>(i / sectorSize)) + i % sectorSize] = data[i];
  }
  auto entry = [&](std::size_t index, const std::u16string& name, std::uint8_t type, std::uint32_t right,
                   std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    // Entry index maps to sector index * 128 / sectorSize of the directory chain; four entries
    // share a 512-byte sector.
    const std::size_t at = out.sectorOffset(dirStart + static_cast<std::uint32_t>(index * 128 / sectorSize)) +
                           index * 128 % sectorSize;
    for (std::size_t i = 0; i < name.size(); ++i) put16(b, at + 2 * i, name[i]);
    // The name length counts the terminating null unit, which the zeroed buffer already holds.
    put16(b, at + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    b[at + 0x42] = type;
    // Left links are always free, so every level is a chain of right links only.
    put32(b, at + 0x44, kFree);
    put32(b, at + 0x48, right);
    put32(b, at + 0x4C, child);
    put32(b, at + 0x74, start);
    // The 64-bit size is split into low and high 32-bit halves.
    put32(b, at + 0x78, static_cast<std::uint32_t>(size));
    put32(b, at + 0x7C, static_cast<std::uint32_t>(size >> 32));
  };
  // Entries: the root, the streams in order, then the storages. Each level's
  // entries are chained through their right links.
  auto chainOf = [&](const std::u16string& storage) {
    // Ids follow the entry order: root 0, streams 1..n, then the storages. A storage's level lists
    // its own streams, and the root level also lists every storage.
    std::vector<std::uint32_t> ids;
    for (std::size_t s = 0; s < streams.size(); ++s)
      if (streams[s].storage == storage) ids.push_back(static_cast<std::uint32_t>(s + 1));
    if (storage.empty())
      for (std::size_t k = 0; k < storages.size(); ++k) ids.push_back(static_cast<std::uint32_t>(streams.size() + 1 + k));
    return ids;
  };
  auto rightOf = [](const std::vector<std::uint32_t>& ids, std::uint32_t id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    // The last id of a level gets no right sibling; id must be present in ids.
    return it + 1 != ids.end() ? *(it + 1) : kFree;
  };
  const auto top = chainOf(u"");
  // The root, type 5, points at the first top-level entry and has no stream data.
  entry(0, u"Root Entry", 5, kFree, top.empty() ? kFree : top[0], kEnd, 0);
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const auto level = chainOf(streams[s].storage);
    entry(s + 1, streams[s].name, 2, rightOf(level, static_cast<std::uint32_t>(s + 1)), kFree, out.streamStart[s],
          streams[s].data.size());
  }
  for (std::size_t k = 0; k < storages.size(); ++k) {
    const auto id = static_cast<std::uint32_t>(streams.size() + 1 + k);
    const auto inside = chainOf(storages[k]);
    // Each storage links right within the top level and down to the first stream it holds.
    entry(id, storages[k], 1, rightOf(top, id), inside.empty() ? kFree : inside[0], kEnd, 0);
  }
  return out;
}

}  // namespace ql::testing
