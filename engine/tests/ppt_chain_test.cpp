// Presentations as PowerPoint saves them: a chain of user edits, each with its
// own persist directory; a 97 copy kept beside a 95 one; damaged records; and
// formats too old to read. Each case is built byte by byte.
#include <gtest/gtest.h>

#include "ppt_builder.hpp"
#include "ppt_saved.hpp"
#include "ql/doc_reader.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"

using namespace ql::testing;
using Lines = std::vector<std::u16string>;

namespace {

Bytes pack(const std::vector<NamedStream>& streams) { return buildCompoundFile(streams).bytes; }

std::string errorOf(const Bytes& file, bool doc = false) {
  try {
    if (doc) {
      ql::readDoc(file);
    } else {
      ql::readPpt(file);
    }
  } catch (const ql::ReadError& e) {
    return e.what();
  }
  return "(read)";
}

}  // namespace

TEST(PptChain, ReadsTheNewestObjectsThroughEveryUserEdit) {
  const Saved saved = twiceSaved();
  const auto content = ql::readPpt(pack({{u"PowerPoint Document", saved.stream}, {u"Current User", currentUser(saved.currentEdit)}}));
  EXPECT_EQ(content.slides, (std::vector<Lines>{{u"列表里的标题", u"第一页正文"}, {u"新的第二页", u"组里"}}));
  EXPECT_EQ(content.notes, (std::vector<Lines>{{u"演讲者备注"}, {}}));
  EXPECT_FALSE(content.recovered);
  EXPECT_EQ(content.W, 9144000u);
}

TEST(PptChain, DualStorageReadsThe97Copy) {
  const Saved saved = twiceSaved();
  const auto content = ql::readPpt(pack({{u"PowerPoint Document", Bytes(64, 0xEE)},
                                         {u"PowerPoint Document", saved.stream, u"PP97_DUALSTORAGE"},
                                         {u"Current User", currentUser(saved.currentEdit), u"PP97_DUALSTORAGE"}}));
  EXPECT_EQ(content.slides.size(), 2u);
  EXPECT_EQ(content.slides[1], (Lines{u"新的第二页", u"组里"}));
  EXPECT_FALSE(content.recovered);
}

TEST(PptChain, UnusableChainsAreReadInRecoveryMode) {
  const Saved saved = twiceSaved();
  struct Case {
    const char* what;
    Bytes stream;
    Bytes user;
    std::vector<Lines> slides;
  };
  Bytes cut = saved.stream;
  put32(cut, 4, 0x7FFFFFF0);  // the document record's length runs past the end
  const std::vector<Case> cases{
      // Without the edit chain the directories count in stream order: the
      // newest copy of slide 2 still wins.
      {"no current user", saved.stream, {}, {{u"列表里的标题", u"第一页正文"}, {u"新的第二页", u"组里"}}},
      {"edit offset past the end", saved.stream, currentUser(0xFFFFFF00),
       {{u"列表里的标题", u"第一页正文"}, {u"新的第二页", u"组里"}}},
      // The scan finds every slide record the directories name, its own texts in order.
      {"damaged document record", cut, currentUser(saved.currentEdit),
       {{u"列表里的标题", u"第一页正文"}, {u"新的第二页", u"组里"}}},
  };
  for (const auto& c : cases) {
    std::vector<NamedStream> streams{{u"PowerPoint Document", c.stream}};
    if (!c.user.empty()) streams.push_back({u"Current User", c.user});
    const auto content = ql::readPpt(pack(streams));
    EXPECT_EQ(content.slides, c.slides) << c.what;
    EXPECT_TRUE(content.recovered) << c.what;
    EXPECT_EQ(content.notes.size(), content.slides.size()) << c.what;
  }
}

TEST(PptChain, OldFormatsAreRefusedByName) {
  Bytes oldUser;
  put32(oldUser, 0, 12);
  oldUser.resize(16, 1);
  EXPECT_EQ(errorOf(pack({{u"PP40", Bytes(100, 0)}})), "这是 PowerPoint 95 或更早版本的文件，暂不支持打开");
  EXPECT_EQ(errorOf(pack({{u"PowerPoint Document", Bytes(100, 0)}, {u"Current User", oldUser}})),
            "这是 PowerPoint 95 或更早版本的文件，暂不支持打开");
  EXPECT_EQ(errorOf(pack({{u"WordDocument", Bytes(100, 0)}})), "文件内容与扩展名不符");
  for (const auto& [ident, nFib] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0xA5DC, 101}, {0xA5EC, 104}, {0xA5DB, 45}}) {
    Bytes fib(1024, 0);
    put16(fib, 0, ident);
    put16(fib, 2, nFib);
    EXPECT_EQ(errorOf(pack({{u"WordDocument", fib}}), true), "这是 Word 6.0/95 或更早版本的文件，暂不支持打开") << nFib;
  }
  EXPECT_EQ(errorOf(pack({{u"PowerPoint Document", Bytes(100, 0)}}), true), "文件内容与扩展名不符");
}
