/*
 * Reads an OLE2 compound file held in memory. The constructor checks the header, builds the FAT
 * from the header's DIFAT slots and the DIFAT chain, reads every directory entry and the mini FAT,
 * and copies the root entry's chain out as the mini stream. A stream is then found by name, or by
 * a storage's name and then the stream's name, and returned either as a span over the bytes
 * already held or as a copy gathered sector by sector. Entries smaller than the header's cutoff
 * are read from the mini stream in 64-byte sectors through the mini FAT; the rest are read from
 * the file through the FAT. Every chain walk throws ReadError on a sector number out of range or a
 * loop, and all header and table reads go through LeReader, so bytes past the end read as zero.
 */
#include "ql/compound_file.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "ql/le_reader.hpp"
#include "ql/read_error.hpp"

namespace ql {
namespace {

// Chain and link sentinels: the end of a sector chain, an unused FAT or DIFAT slot, and an empty
// sibling or child link in a directory entry (the last two share one value).
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// The header itself lists the first 109 FAT sectors, from offset 0x4C; any further ones are listed
// in DIFAT sectors.
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kDirEntrySize = 128;
// Fixed by the header check below, which requires a mini sector shift of 6.
constexpr std::size_t kMiniSectorSize = 64;
// The first eight bytes of every accepted file must equal this.
constexpr std::array<std::uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Every damage message shares one prefix; this function always throws.
[[noreturn]] void damaged(const char* what) { throw ReadError(std::string("复合文档已损坏：") + what); }

// Only ASCII letters are folded, so names differing in case elsewhere do not match.
char16_t foldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

}  // namespace

// The signature is tested before the length, so a file shorter than eight bytes is reported as the
// wrong format, not as a truncated one.
CompoundFile::CompoundFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
  const LeReader r{bytes};
  if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    throw ReadError("文件内容与扩展名不符（不是 OLE2 复合文档）");
  if (bytes.size() < 512) throw ReadError("文件已损坏或不完整（复合文档不足 512 字节）");
  // Shift 9 gives 512-byte sectors, shift 12 gives 4096-byte ones; any other value is damage.
  sectorShift_ = r.u16(0x1E);
  if (sectorShift_ != 9 && sectorShift_ != 12) damaged("扇区大小无效");
  if (r.u16(0x20) != 6) damaged("迷你扇区大小无效");
  const std::size_t sectorSize = std::size_t{1} << sectorShift_;
  // The sectors that follow the header sector, with a partial last one counted. Example: 512-byte
  // sectors and 1300 bytes give (1300 - 512 + 511) / 512 = 2, so sector 1 holds only 276 bytes.
  sectorCount_ = bytes.size() > sectorSize ? (bytes.size() - sectorSize + sectorSize - 1) / sectorSize : 0;
  // Entries whose size is below this value are read from the mini stream (see areaOf).
  miniCutoff_ = r.u32(0x38);

  // The FAT needs no more sectors than it takes to describe every sector of the
  // file; entries past that could only name sectors that do not exist.
  const std::size_t perSector = sectorSize / 4;
  // Example: 7 sectors of 512 bytes, with 128 entries per FAT sector, need (7 + 127) / 128 = 1 FAT
  // sector.
  const std::uint64_t fatSectorsNeeded = (sectorCount_ + perSector - 1) / perSector;
  std::vector<std::uint32_t> fatSectors;
  // Free slots are skipped, and slots past the number needed are ignored, so stray trailing
  // entries cannot cause an error.
  auto addFatSector = [&](std::uint32_t sector) {
    if (sector == kFreeSector || fatSectors.size() >= fatSectorsNeeded) return;
    if (sector >= sectorCount_) damaged("扇区编号超出文件范围");
    fatSectors.push_back(sector);
  };
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) addFatSector(r.u32(0x4C + 4 * i));
  std::vector<std::uint8_t> difatSeen(sectorCount_);
  // The walk stops once enough FAT sectors are known, so DIFAT sectors after that point are never
  // read.
  for (std::uint32_t sector = r.u32(0x44);
       sector != kEndOfChain && sector != kFreeSector && fatSectors.size() < fatSectorsNeeded;) {
    if (sector >= sectorCount_) damaged("扇区编号超出文件范围");
    if (difatSeen[sector]) damaged("扇区链存在循环");
    difatSeen[sector] = true;
    // A DIFAT sector holds perSector - 1 FAT sector numbers; its last slot names the next DIFAT
    // sector.
    const std::size_t base = (std::size_t{sector} + 1) << sectorShift_;
    for (std::size_t i = 0; i + 1 < perSector; ++i) addFatSector(r.u32(base + 4 * i));
    sector = r.u32(base + 4 * (perSector - 1));
  }
  // The FAT entries are concatenated in order, so fat_[n] is the sector that follows sector n.
  fat_.reserve(fatSectors.size() * perSector);
  for (const auto sector : fatSectors) {
    const std::size_t base = (std::size_t{sector} + 1) << sectorShift_;
    for (std::size_t i = 0; i < perSector; ++i) fat_.push_back(r.u32(base + 4 * i));
  }

  // Directory: its chain has no size of its own, so it is bounded by the file.
  const auto dirSectors = chainSectors(regular(), r.u32(0x30), sectorCount_);
  const std::size_t entriesPerSector = sectorSize / kDirEntrySize;
  entries_.reserve(dirSectors.size() * entriesPerSector);
  for (const auto sector : dirSectors) {
    for (std::size_t i = 0; i < entriesPerSector; ++i) {
      const std::size_t at = ((std::size_t{sector} + 1) << sectorShift_) + i * kDirEntrySize;
      Entry e;
      // The stored length is in bytes and includes the terminating null; it is capped at 32 units,
      // the size of the name field, and trailing nulls are then dropped.
      const std::size_t nameUnits = std::min<std::size_t>(r.u16(at + 0x40) / 2, 32);
      for (std::size_t k = 0; k < nameUnits; ++k) e.name.push_back(static_cast<char16_t>(r.u16(at + 2 * k)));
      while (!e.name.empty() && e.name.back() == 0) e.name.pop_back();
      e.type = r.u8(at + 0x42);
      e.left = r.u32(at + 0x44);
      e.right = r.u32(at + 0x48);
      e.child = r.u32(at + 0x4C);
      e.start = r.u32(at + 0x74);
      e.size = r.u32(at + 0x78);
      // Version 3 files may leave garbage in the high half of the size.
      if (sectorShift_ == 12) e.size |= std::uint64_t{r.u32(at + 0x7C)} << 32;
      entries_.push_back(std::move(e));
    }
  }
  // Entry 0 must be the root storage (type 5); its chain is the mini stream and its children are
  // the top-level names.
  if (entries_.empty() || entries_[0].type != 5) damaged("缺少根目录项");

  const auto miniFatSectors = chainSectors(regular(), r.u32(0x3C), sectorCount_);
  miniFat_.reserve(miniFatSectors.size() * perSector);
  for (const auto sector : miniFatSectors) {
    const std::size_t base = (std::size_t{sector} + 1) << sectorShift_;
    for (std::size_t i = 0; i < perSector; ++i) miniFat_.push_back(r.u32(base + 4 * i));
  }
  // Copied, so mini-stream views stay valid for as long as this object lives; gather throws when
  // the root's stated size exceeds the file.
  miniStream_ = gather(regular(), entries_[0].start, entries_[0].size);
}

CompoundFile::Area CompoundFile::regular() const {
  const std::size_t unit = std::size_t{1} << sectorShift_;
  return {bytes_, &fat_, unit, unit, sectorCount_};
}

// Example: with a cutoff of 4096, a 100-byte entry reads from the mini stream as two 64-byte mini
// sectors, while a 5000-byte entry reads from the file.
CompoundFile::Area CompoundFile::areaOf(const Entry& e) const {
  if (e.size >= miniCutoff_) return regular();
  return {miniStream_, &miniFat_, kMiniSectorSize, 0, (miniStream_.size() + kMiniSectorSize - 1) / kMiniSectorSize};
}

// The sectors of one chain, at most `limit` of them; any link outside the area
// or back into the chain is damage.
std::vector<std::uint32_t> CompoundFile::chainSectors(const Area& area, std::uint32_t start,
                                                      std::uint64_t limit) const {
  std::vector<std::uint32_t> sectors;
  std::vector<std::uint8_t> seen(area.count);
  // The limit ends the walk once enough sectors are held, even if the chain goes on; a free marker
  // met inside a chain is out of range and counts as damage.
  for (std::uint32_t sector = start; sector != kEndOfChain && sectors.size() < limit;) {
    if (sector >= area.count) damaged("扇区编号超出文件范围");
    if (seen[sector]) damaged("扇区链存在循环");
    seen[sector] = true;
    sectors.push_back(sector);
    // A sector past the end of the table ends the chain rather than throwing.
    sector = sector < area.table->size() ? (*area.table)[sector] : kEndOfChain;
  }
  return sectors;
}

// The first `size` bytes of a chain, copied; a short last sector reads as zeros.
std::vector<std::uint8_t> CompoundFile::gather(const Area& area, std::uint32_t start, std::uint64_t size) const {
  // Checked before anything is reserved, so a stated size larger than the area cannot force a
  // large allocation.
  if (size > area.data.size()) damaged("流大小超出文件范围");
  // A chain shorter than the size needs returns fewer bytes than `size`.
  const auto sectors = chainSectors(area, start, (size + area.unit - 1) / area.unit);
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(size));
  for (const auto sector : sectors) {
    const std::size_t at = area.offset(sector);
    const std::size_t take = std::min<std::size_t>(area.unit, static_cast<std::size_t>(size) - out.size());
    // Bytes of a sector that lie past the data are zero-filled. Example: a last file sector with
    // 276 of its 512 bytes present copies 276 and adds 236 zeros.
    const std::size_t present = at < area.data.size() ? std::min(take, area.data.size() - at) : 0;
    out.insert(out.end(), area.data.begin() + static_cast<std::ptrdiff_t>(at),
               area.data.begin() + static_cast<std::ptrdiff_t>(at + present));
    out.resize(out.size() + (take - present), 0);
  }
  return out;
}

const CompoundFile::Entry* CompoundFile::findEntry(std::uint32_t parent, std::u16string_view name,
                                                   std::uint8_t type) const {
  // A storage's children form a tree through left, right and child links; walk
  // only that one level, each entry at most once.
  if (parent >= entries_.size()) return nullptr;
  std::vector<std::uint8_t> seen(entries_.size());
  // Only the parent's child and, from there, left and right links are followed; child links of the
  // found entries are not, so the search stays on one level.
  std::vector<std::uint32_t> pending{entries_[parent].child};
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    // Null links, indexes out of range and entries already visited are skipped, so a cyclic tree
    // ends without an error.
    if (id == kNoStream || id >= entries_.size() || seen[id]) continue;
    seen[id] = true;
    const Entry& e = entries_[id];
    // Callers pass 1 to look for a storage and 2 to look for a stream.
    if (e.type == type && sameName(e.name, name)) return &e;
    pending.push_back(e.left);
    pending.push_back(e.right);
  }
  return nullptr;
}

std::optional<std::span<const std::uint8_t>> CompoundFile::streamView(std::u16string_view name,
                                                                       std::vector<std::uint8_t>& storage) const {
  const Entry* e = findStream(name);
  if (e == nullptr) return std::nullopt;
  return view(*e, storage);
}

std::optional<std::span<const std::uint8_t>> CompoundFile::streamView(std::u16string_view storageName,
                                                                       std::u16string_view name,
                                                                       std::vector<std::uint8_t>& storage) const {
  // The storage is searched for among the root's children, then the stream among that storage's
  // children, found by the entry's index in entries_.
  const Entry* folder = findEntry(0, storageName, 1);
  if (folder == nullptr) return std::nullopt;
  const Entry* e = findEntry(static_cast<std::uint32_t>(folder - entries_.data()), name, 2);
  if (e == nullptr) return std::nullopt;
  return view(*e, storage);
}

// The result may point into the file's bytes, into the mini stream, or into `storage`; the caller
// must keep both this object and `storage` alive while using it.
std::optional<std::span<const std::uint8_t>> CompoundFile::view(const Entry& entry,
                                                                std::vector<std::uint8_t>& storage) const {
  const Entry* e = &entry;
  const Area area = areaOf(*e);
  if (e->size > area.data.size()) damaged("流大小超出文件范围");
  const auto sectors = chainSectors(area, e->start, (e->size + area.unit - 1) / area.unit);
  const auto size = static_cast<std::size_t>(e->size);
  // A span can be returned without copying only when the chain covers the size and each sector
  // follows the one before it.
  bool consecutive = sectors.size() * area.unit >= size;
  for (std::size_t i = 1; consecutive && i < sectors.size(); ++i) consecutive = sectors[i] == sectors[i - 1] + 1;
  if (consecutive && sectors.empty()) return std::span<const std::uint8_t>{};
  // The span must also end inside the data; a run of sectors ending in a partial last sector is
  // gathered instead, which pads it with zeros.
  if (consecutive && area.offset(sectors[0]) + size <= area.data.size())
    return area.data.subspan(area.offset(sectors[0]), size);
  storage = gather(area, e->start, e->size);
  return std::span<const std::uint8_t>(storage);
}

// Always copies, even when the sectors are consecutive.
std::optional<std::vector<std::uint8_t>> CompoundFile::stream(std::u16string_view name) const {
  const Entry* e = findStream(name);
  if (e == nullptr) return std::nullopt;
  return gather(areaOf(*e), e->start, e->size);
}

}  // namespace ql
