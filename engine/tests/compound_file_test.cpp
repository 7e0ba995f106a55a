/*
 * Tests the compound file reader against files made by buildCompoundFile. It covers lookup by name
 * in 512- and 4096-byte sector files and FAT sectors reached through a DIFAT sector. It also
 * covers damaged headers, chains and sizes, which must raise ReadError with a fixed message, and
 * streamView results on fragmented and contiguous chains. Damage is applied by writing into the
 * built bytes at offsets the builder reports.
 */
#include "ql/compound_file.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "compound_file_builder.hpp"
#include "ql/read_error.hpp"

using ql::CompoundFile;
using namespace ql::testing;

namespace {

Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  // The i / 251 term breaks the 256-byte period of seed + 7i, so bytes 512 or 4096 apart differ
  // and a misplaced sector changes the data.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return b;
}

// Returns the ReadError message from opening the file or reading the stream, or an empty string
// when both succeed; other exceptions propagate.
std::string errorOf(const Bytes& bytes, std::u16string_view stream = u"A") {
  try {
    (void)CompoundFile(bytes).stream(stream);
  } catch (const ql::ReadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(CompoundFile, FindsRootStreamsByNameInBothSectorSizes) {
  for (const std::size_t sectorSize : {512u, 4096u}) {
    const Bytes a = pattern(1300, 1), b = pattern(5000, 2);
    // At 512 bytes the streams take 3, 10 and 0 sectors; at 4096 they take 1, 2 and 0.
    const auto built = buildCompoundFile({{u"WordDocument", a}, {u"1Table", b}, {u"Empty", {}}}, sectorSize);
    const CompoundFile cf{built.bytes};
    EXPECT_EQ(cf.stream(u"WordDocument"), a) << sectorSize;
    EXPECT_EQ(cf.stream(u"1table"), b) << "names compare case-insensitively";
    EXPECT_EQ(cf.stream(u"Empty"), Bytes{});
    EXPECT_FALSE(cf.stream(u"0Table").has_value());
    EXPECT_FALSE(cf.stream(u"Root Entry").has_value()) << "the root is a storage, not a stream";
  }
}

TEST(CompoundFile, FollowsDifatSectorsPastTheFirst109) {
  // 110+ FAT sectors of 128 entries each describe more than 14000 sectors.
  const Bytes big = pattern(7'400'000, 3);
  // 7,400,000 bytes need 14454 sectors, so the FAT has 114 sectors, and five of their numbers sit
  // in the one DIFAT sector.
  const auto built = buildCompoundFile({{u"Big", big}, {u"Small", pattern(10, 4)}});
  const CompoundFile cf{built.bytes};
  EXPECT_EQ(cf.stream(u"Big"), big);
  EXPECT_EQ(cf.stream(u"Small"), pattern(10, 4));
}

TEST(CompoundFile, DamagedContainersFailWithAMessage) {
  const auto good = buildCompoundFile({{u"A", pattern(2000, 5)}});
  // At 512 bytes the 2000-byte stream fills sectors first through first + 3.
  const std::uint32_t first = good.streamStart[0];
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  // Sector shift 10 asks for 1024-byte sectors. The loop case points the third sector back at the
  // first. The size case writes stream A's entry, index 1 at offset 128 of the directory. Offset
  // 0x4C holds the first FAT sector number.
  const std::vector<Case> cases{
      {"empty file", [](Bytes& b) { b.clear(); }, "文件内容与扩展名不符（不是 OLE2 复合文档）"},
      {"wrong signature", [](Bytes& b) { b[0] = 0x50; }, "文件内容与扩展名不符（不是 OLE2 复合文档）"},
      {"cut after the signature", [](Bytes& b) { b.resize(100); }, "文件已损坏或不完整（复合文档不足 512 字节）"},
      {"sector shift 10", [](Bytes& b) { put16(b, 0x1E, 10); }, "复合文档已损坏：扇区大小无效"},
      {"chain loops back", [&](Bytes& b) { put32(b, good.fatEntryOffset(first + 2), first); },
       "复合文档已损坏：扇区链存在循环"},
      {"chain leaves the file", [&](Bytes& b) { put32(b, good.fatEntryOffset(first + 1), 900000); },
       "复合文档已损坏：扇区编号超出文件范围"},
      {"stream larger than the file", [&](Bytes& b) { put32(b, good.sectorOffset(good.dirStart) + 128 + 0x78, 0x7FFFFFFF); },
       "复合文档已损坏：流大小超出文件范围"},
      {"FAT sector outside the file", [](Bytes& b) { put32(b, 0x4C, 5000); }, "复合文档已损坏：扇区编号超出文件范围"},
  };
  for (const auto& c : cases) {
    // Each case damages a fresh copy, so one case's change cannot carry into the next.
    Bytes bytes = good.bytes;
    c.damage(bytes);
    EXPECT_EQ(errorOf(bytes), c.message) << c.what;
  }
}

TEST(CompoundFile, ViewsAndCopiesAgreeOnFragmentedStreams) {
  const Bytes a = pattern(1000, 6), b = pattern(1000, 7);
  auto built = buildCompoundFile({{u"A", a}, {u"B", b}});
  // Interleave the two chains: A takes sectors 0 and 2, B sectors 1 and 3.
  const std::uint32_t s0 = built.streamStart[0];
  Bytes& bytes = built.bytes;
  // Swapping sectors s0+1 and s0+2 puts B's first half after A's first half. The FAT and B's
  // start, entry 2 at offset 0x74, are then rewritten to match, while B's last sector s0+3 already
  // ends its chain.
  std::swap_ranges(bytes.begin() + built.sectorOffset(s0 + 1), bytes.begin() + built.sectorOffset(s0 + 2),
                   bytes.begin() + built.sectorOffset(s0 + 2));
  put32(bytes, built.fatEntryOffset(s0), s0 + 2);
  put32(bytes, built.fatEntryOffset(s0 + 2), 0xFFFFFFFE);
  put32(bytes, built.fatEntryOffset(s0 + 1), s0 + 3);
  put32(bytes, built.sectorOffset(built.dirStart) + 2 * 128 + 0x74, s0 + 1);
  const CompoundFile fragmented{bytes};
  std::vector<std::uint8_t> storage;
  for (const auto& [name, data] : {std::pair{u"A", a}, std::pair{u"B", b}}) {
    EXPECT_EQ(fragmented.stream(name), data);
    // The same storage vector serves both streams; only the bytes the view shows are checked.
    const auto view = fragmented.streamView(name, storage);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(Bytes(view->begin(), view->end()), data);
  }

  // Consecutive sectors are viewed in place, not copied.
  const auto plain = buildCompoundFile({{u"A", a}});
  const CompoundFile inPlace{plain.bytes};
  // Cleared so the emptiness check below reflects only this call.
  storage.clear();
  const auto view = inPlace.streamView(u"A", storage);
  ASSERT_TRUE(view.has_value());
  // The view must point into plain.bytes at the stream's first sector, so the reader is expected
  // to keep referring to the buffer it was given.
  EXPECT_EQ(view->data(), plain.bytes.data() + plain.sectorOffset(plain.streamStart[0]));
  EXPECT_TRUE(storage.empty());
}
