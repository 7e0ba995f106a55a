/*
 * Tests for the PowerPoint text reader. Each test builds a PowerPoint Document stream record by
 * record, wraps it in a compound file and checks what readPpt returns: the slides' lines, the
 * slide size and the recovered flag. The cases cover how text is split into lines, the document
 * atom's size, slide order with and without a persist directory, text reached through outline
 * references, a nesting limit, damaged lengths, and a file that lacks the stream.
 */
#include "ql/ppt_reader.hpp"

#include <gtest/gtest.h>

#include "ppt_builder.hpp"
#include "ql/read_error.hpp"

using namespace ql::testing;
using Lines = std::vector<std::u16string>;

namespace {

// kPersistPairs records carry a bare persist id and its offset, with no count packed above the id,
// and they take effect after earlier directories.
constexpr std::uint16_t kDocument = 1000, kPersistDir = 6002, kPersistPairs = 6001;

Bytes document(std::vector<Bytes> children) { return container(kDocument, children); }
// The first persist id goes in the low 20 bits and the number of offsets in the bits above it. For
// example, first 1 with three offsets gives the word 0x00300001, and ids 1, 2 and 3 then map to
// the offsets in turn.
Bytes persistDirectory(std::uint32_t first, const std::vector<std::uint32_t>& offsets) {
  std::vector<std::uint32_t> w{first | (static_cast<std::uint32_t>(offsets.size()) << 20)};
  w.insert(w.end(), offsets.begin(), offsets.end());
  return record(kPersistDir, words(w));
}

// read packs the stream into a compound file before parsing, so each test only has to build the
// PowerPoint Document bytes.
ql::PptContent read(const Bytes& stream) { return ql::readPpt(packPpt(stream)); }

}  // namespace

TEST(SplitSlideText, SplitsAtMarksAndCleansEachLine) {
  // Carriage return, vertical tab and 0x07 each end a line, and a no-break space becomes a plain
  // space. Lines left empty after cleaning are dropped, which is why the third case gives no
  // lines. Tab, line feed and form feed stay inside a line, while 0x0E is removed.
  const std::vector<std::pair<std::u16string, Lines>> cases{
      {u"Title\rTwo\u00A0words", {u"Title", u"Two words"}},
      {u"a\x0B" u"b\x07" u"c", {u"a", u"b", u"c"}},
      {u" \x01\x1F\u3000\r\x08\r", {}},
      {u"tab\there\nLF\x0C" u"FF\x0E", {u"tab\there\nLF\x0C" u"FF"}},
      {u"\u00A0 x\u00A0", {u"x"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(ql::splitSlideText(text), lines);
}

TEST(ReadPpt, SlideSizeFromTheDocumentAtom) {
  struct Case {
    std::uint32_t w, h;
    std::uint64_t W, H;
  };
  // Input is in master units, and 5760 × 1587.5 = 9144000 EMU. A 1 × 1 size rounds to 1588. A
  // 100000 × 5 size comes back as given. A zero width or height falls back to the default 9144000
  // × 6858000.
  const std::vector<Case> cases{
      {5760, 4320, 9144000, 6858000}, {7680, 4320, 12192000, 6858000}, {1, 1, 1588, 1588},
      {100000, 5, 100000, 5},         {12192000, 0, 9144000, 6858000},  {0, 4320, 9144000, 6858000},
  };
  for (const auto& c : cases) {
    const auto content = read(document({documentAtom(c.w, c.h)}));
    EXPECT_EQ(content.W, c.W) << c.w;
    EXPECT_EQ(content.H, c.H) << c.h;
  }
  // A document atom too short to hold both sizes leaves the default width, and so does a stream
  // with no records at all.
  EXPECT_EQ(read(document({record(1001, words({5760}))})).W, 9144000u) << "atom shorter than 8 bytes";
  EXPECT_EQ(read(Bytes{}).W, 9144000u);
}

TEST(ReadPpt, WithoutPersistDirectoryEverySlideCountsInStreamOrder) {
  PptStream s;
  s.add(document({documentAtom(5760, 4320)}));
  s.add(slide({container(0x0F0D, {textChars(u"第一页\r副标题")})}));
  s.add(slide({record(0x0FA9, Bytes(4, 0))}));  // no text atom: still a slide
  // textBytes is decoded one byte per character: 0x93 and 0x94 become curly quotes and 0x0B splits
  // the line.
  s.add(slide({textBytes("\x93Hi\x94\x0Bthere")}));
  EXPECT_EQ(read(s.bytes).slides, (std::vector<Lines>{{u"第一页", u"副标题"}, {}, {u"\u201CHi\u201D", u"there"}}));
}

TEST(ReadPpt, SlideListOrderThroughThePersistDirectory) {
  // Slide records B, A, stale copy of A, a master; the list says A then B.
  PptStream s;
  const Bytes masterRec = container(1016, {textChars(u"master text")});
  // The document is built once only to measure it, so the slides' offsets are known before the
  // directory that names them is written.
  const std::size_t docSize =
      document({documentAtom(5760, 4320), slideList({slidePersist(1), slidePersist(2), slidePersist(3), slidePersist(9)})})
          .size();
  std::uint32_t at = static_cast<std::uint32_t>(docSize);
  const Bytes b = slide({textChars(u"B")}), staleA = slide({textChars(u"old A")}), a = slide({textChars(u"A")});
  const std::uint32_t offB = at, offStale = offB + b.size(), offA = offStale + staleA.size(),
                      offMaster = offA + a.size();
  s.add(document({documentAtom(5760, 4320), slideList({slidePersist(1), slidePersist(2), slidePersist(3), slidePersist(9)})}));
  s.add(b);
  s.add(staleA);
  s.add(a);
  s.add(masterRec);
  // Ids 1, 2 and 3 map to the stale A, to B and to the master. The list's id 3 points at a master
  // rather than a slide, and its id 9 is absent, so neither adds a slide.
  s.add(persistDirectory(1, {offStale, offB, offMaster}));
  s.add(record(kPersistPairs, words({1, offA})));  // a later directory wins for id 1
  EXPECT_EQ(read(s.bytes).slides, (std::vector<Lines>{{u"A"}, {u"B"}}));
}

TEST(ReadPpt, SlidesOutsideTheListFollowWhenTheDirectoryKnowsThem) {
  PptStream s;
  const std::size_t docSize = document({slideList({slidePersist(2)})}).size();
  const Bytes one = slide({textChars(u"one")}), two = slide({textChars(u"two")});
  const auto offOne = static_cast<std::uint32_t>(docSize), offTwo = offOne + static_cast<std::uint32_t>(one.size());
  s.add(document({slideList({slidePersist(2)})}));
  s.add(one);
  s.add(two);
  s.add(persistDirectory(1, {offOne, offTwo}));
  // The list names only id 2, so "two" comes first. "one" is known only to the directory and
  // follows after the listed slides.
  EXPECT_EQ(read(s.bytes).slides, (std::vector<Lines>{{u"two"}, {u"one"}}));
}

TEST(ReadPpt, TextOnlyFromSlideRecordsAndNotTooDeep) {
  Bytes deep = textChars(u"deep");
  // Seventeen levels of nesting put "deep" past the reader's limit, while sixteen levels still
  // reach "ok". Text held directly in the slide list, with no reference to it, never appears.
  for (int i = 0; i < 17; ++i) deep = container(0x0F0D, {deep});
  Bytes shallow = textChars(u"ok");
  for (int i = 0; i < 16; ++i) shallow = container(0x0F0D, {shallow});
  PptStream s;
  s.add(document({slideList({textChars(u"list text")})}));
  s.add(slide({shallow, deep}));
  EXPECT_EQ(read(s.bytes).slides, (std::vector<Lines>{{u"ok"}}));
}

TEST(ReadPpt, OutlineTextReferencesReadTheSlideListInTheirPlace) {
  // As PowerPoint writes it: the slide list holds each slide's placeholder texts
  // after its persist atom, and the slide's shapes name them by index.
  const Bytes list = slideList({
      slidePersist(1),
      textHeader(0), textChars(u"Title of one"), record(0x0FA1, Bytes(10, 0)),  // its style atom follows
      textHeader(1), textBytes("Body\rsecond\xA0line"),
      textHeader(4),  // a group without text
      slidePersist(2),
      textHeader(0), textChars(u"第二页标题"),
      textHeader(1), textChars(u"只引用一次"),
  });
  const Bytes one = slide({placeholder(1), container(0xF004, {textChars(u"Free text box")}), placeholder(0), placeholder(2)});
  const Bytes two = slide({placeholder(7), placeholder(0xFFFFFFFF), placeholder(0), placeholder(1), placeholder(1)});
  const Bytes three = slide({textChars(u"No references")});
  const Bytes doc = document({documentAtom(5760, 4320), list});
  const auto offOne = static_cast<std::uint32_t>(doc.size()), offTwo = offOne + static_cast<std::uint32_t>(one.size()),
             offThree = offTwo + static_cast<std::uint32_t>(two.size());
  PptStream s;
  s.add(doc);
  s.add(one);
  s.add(two);
  s.add(three);
  s.add(persistDirectory(1, {offOne, offTwo, offThree}));
  // Slide one asks for indices 1, 0 and 2. Index 1 gives the Body lines, the free text box's own
  // text follows, index 0 gives the title, and index 2 matches nothing. Slide two's indices 7 and
  // 0xFFFFFFFF match nothing, and the second reference to index 1 adds no repeat. Each slide reads
  // only the texts listed after its own persist atom.
  EXPECT_EQ(read(s.bytes).slides, (std::vector<Lines>{{u"Body", u"second line", u"Free text box", u"Title of one"},
                                                      {u"第二页标题", u"只引用一次"},
                                                      {u"No references"}}));
}

TEST(ReadPpt, ACorruptLengthHidesEverythingAfterIt) {
  PptStream s;
  s.add(slide({textChars(u"first")}));
  Bytes bad = record(0x0FA0, Bytes(4, 'x'));
  // The inner atom claims 0x7FFFFFF0 bytes, far past the end of the stream.
  put32(bad, 4, 0x7FFFFFF0);
  s.add(slide({textChars(u"cut"), bad, textChars(u"never")}));
  s.add(record(0x0FF5, Bytes(4, 0)));
  Bytes topBad = record(1006, {});
  // This top-level record claims 1000 bytes but holds none, so its stated end covers the slide
  // written after it.
  put32(topBad, 4, 1000);
  s.add(topBad);
  s.add(slide({textChars(u"hidden")}));
  // The scan steps over the damage: the text after the bad atom and the slide
  // after the bad record come back, and the result says it was recovered.
  const auto content = read(s.bytes);
  EXPECT_EQ(content.slides, (std::vector<Lines>{{u"first"}, {u"cut", u"never"}, {u"hidden"}}));
  EXPECT_TRUE(content.recovered);
}

TEST(ReadPpt, FailsWithoutItsStream) {
  try {
    ql::readPpt(buildCompoundFile({{u"WordDocument", Bytes(10, 0)}}).bytes);
    FAIL();
  } catch (const ql::ReadError& e) {
    // A compound file without the PowerPoint Document stream is refused with a ReadError whose
    // message says the content does not match the extension.
    EXPECT_STREQ(e.what(), "文件内容与扩展名不符");
  }
}
