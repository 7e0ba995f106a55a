// Presentations as PowerPoint saves them: a chain of user edits, each with its
// own persist directory; a 97 copy kept beside a 95 one; damaged records; and
// formats too old to read. Each case is built byte by byte.
#include <gtest/gtest.h>

#include "ppt_builder.hpp"
#include "ql/doc_reader.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"

using namespace ql::testing;
using Lines = std::vector<std::u16string>;

namespace {

Bytes persistDirectory(std::uint32_t first, const std::vector<std::uint32_t>& offsets) {
  std::vector<std::uint32_t> w{first | (static_cast<std::uint32_t>(offsets.size()) << 20)};
  w.insert(w.end(), offsets.begin(), offsets.end());
  return record(6002, words(w));
}
Bytes userEdit(std::uint32_t lastEdit, std::uint32_t directory, std::uint32_t documentId) {
  Bytes b = words({0, 0x03000000, lastEdit, directory, documentId, 10, 0});
  put16(b, 4, 0);  // version
  b[6] = 0;
  b[7] = 3;  // major version
  return record(0x0FF5, b);
}
Bytes currentUser(std::uint32_t editOffset) {
  Bytes body = words({20, 0xE391C05F, editOffset});
  put16(body, 12, 0);        // user name length
  put16(body, 14, 0x03F4);   // file version
  body.push_back(3);
  body.push_back(0);
  put16(body, 18, 0);
  return record(0x0FF6, body);
}
Bytes slideAtom(std::uint32_t notesId) { return record(1007, words({0, 0, 0, 0x80000000, notesId, 0})); }
Bytes slidePersistWithId(std::uint32_t persistId, std::uint32_t slideId) {
  return record(1011, words({persistId, 0, 0, slideId, 0}));
}
Bytes listOf(std::uint16_t instance, const std::vector<Bytes>& atoms) {
  Bytes c = container(4080, atoms);
  put16(c, 0, static_cast<std::uint16_t>(0x0F | (instance << 4)));
  return c;
}
Bytes textBox(const std::u16string& text) { return container(0xF004, {container(0xF00D, {textHeader(4), textChars(text)})}); }

// A presentation saved twice: the second save rewrote slide 2 and appended
// its own directory and user edit after the first save's records.
struct Saved {
  Bytes stream;
  std::uint32_t currentEdit = 0;
};
Saved twiceSaved() {
  PptStream s;
  const Bytes doc = container(1000, {documentAtom(5760, 4320),
                                     listOf(1, {slidePersistWithId(5, 0x80000000)}),
                                     listOf(0, {slidePersistWithId(2, 256), textHeader(0), textChars(u"列表里的标题"),
                                                slidePersistWithId(3, 257)}),
                                     listOf(2, {slidePersistWithId(4, 0x100)})});
  const std::uint32_t docOff = s.add(doc);
  const std::uint32_t oneOff = s.add(slide({slideAtom(0x100), container(0x040C, {placeholder(0), textBox(u"第一页正文")})}));
  const std::uint32_t twoOld = s.add(slide({slideAtom(0), textBox(u"旧的第二页")}));
  const std::uint32_t notesOff = s.add(container(1008, {textBox(u"演讲者备注")}));
  const std::uint32_t masterOff = s.add(container(1016, {textBox(u"Click to edit Master title style")}));
  const std::uint32_t dir1 = s.add(persistDirectory(1, {docOff, oneOff, twoOld, notesOff, masterOff}));
  const std::uint32_t edit1 = s.add(userEdit(0, dir1, 1));
  const std::uint32_t twoNew = s.add(slide({slideAtom(0), container(0xF003, {textBox(u"新的第二页"), textBox(u"组里")})}));
  const std::uint32_t dir2 = s.add(persistDirectory(3, {twoNew}));
  const std::uint32_t edit2 = s.add(userEdit(edit1, dir2, 1));
  return {s.bytes, edit2};
}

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
