/*
 * Checks that readDoc turns a Word binary file, built byte by byte, into a list of paragraph and
 * table blocks. Files come from word_builder: read and readText build a file from a layout of
 * pieces and per-run flags, P and T build the expected blocks, and errorOf returns the message of
 * the ReadError a read throws. The cases follow text through field-code stripping, the piece map
 * from stream offsets to character positions, paragraph and table rules, and fast-saved pieces
 * stored out of order. They also cover fallbacks when the piece table or the runs are missing, and
 * byte counts that claim more than the streams hold.
 */
#include "ql/doc_reader.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "ql/doc_piece_table.hpp"
#include "ql/read_error.hpp"
#include "word_builder.hpp"

#include "ql/text_codec.hpp"

namespace ql {
// gtest finds this by argument-dependent lookup, so a failing DocBlock prints as P(text), or as T
// with each row in brackets and each cell quoted, all converted to UTF-8.
void PrintTo(const DocBlock& b, std::ostream* os) {
  if (b.type == DocBlock::Type::Paragraph) {
    *os << "P(" << toUtf8(b.text) << ")";
    return;
  }
  *os << "T(";
  for (const auto& row : b.rows) {
    *os << "[";
    for (const auto& cell : row) *os << "'" << toUtf8(cell) << "'";
    *os << "]";
  }
  *os << ")";
}
}  // namespace ql

using ql::DocBlock;
using namespace ql::testing;

namespace {

DocBlock P(std::u16string text) { return {DocBlock::Type::Paragraph, std::move(text), {}}; }
DocBlock T(std::vector<std::vector<std::u16string>> rows) { return {DocBlock::Type::Table, {}, std::move(rows)}; }

// Run flags for text in a table: kCell marks a run inside a cell, kRowEnd also marks the run as
// ending a row, and kPlain marks neither.
constexpr RunFlags kCell{true, false};
constexpr RunFlags kRowEnd{true, true};
constexpr RunFlags kPlain{};

std::vector<DocBlock> read(const WordLayout& layout) { return ql::readDoc(buildWordFile(layout)); }
// Wraps one piece, held as 8-bit text when compressed, in a layout; flags are per run, and an
// empty list gives no run any table flag.
std::vector<DocBlock> readText(std::u16string text, std::vector<RunFlags> flags = {}, bool compressed = false) {
  return read({{{std::move(text), compressed}}, std::move(flags)});
}

// Returns the ReadError message, or an empty string when the read succeeds; any other exception
// escapes and fails the test.
std::string errorOf(const Bytes& bytes) {
  try {
    ql::readDoc(bytes);
  } catch (const ql::ReadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(StripFieldCodes, KeepsResultsAndDropsInstructionsAndControls) {
  // 0x13, 0x14 and 0x15 begin a field, separate its instruction from its result, and end it: the
  // result is kept and the instruction dropped. 0x1E becomes a hyphen; 0x1F, 0x0B, 0x0C and the
  // other controls shown vanish, while tab and 0x7F stay and surrogate pairs pass whole.
  const std::vector<std::pair<std::u16string, std::u16string>> cases{
      {u"see \x13 HYPERLINK \"http://x\" \x14link\x15 now", u"see link now"},
      {u"a\x13 PAGE \x15" u"b", u"ab"},                                   // no separator: nothing of the field
      {u"a\x15" u"b", u"ab"},                                             // stray end changes nothing
      {u"a\x14" u"b", u"ab"},                                             // stray separator too
      {u"x\x13 IF \x13 REF \x14inner\x15 \x14outer\x15y", u"xinneroutery"},  // nested result stays
      {u"non\x1E" u"breaking\x1F soft\x0B line\x0C page\tTab", u"non-breaking soft line page\tTab"},
      {u"\x01\x07\x08\x1D\x7F", u"\x7F"},
      {u"\U0001F600\x13\U0001F600\x14\U0001F601\x15", u"\U0001F600\U0001F601"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ql::stripFieldCodes(in), out);
}

TEST(PieceMap, MapsRunEndsThroughThePieceHoldingThemWhateverTheOrder) {
  // The second piece's bytes lie before the first's, as fast save stores them.
  ql::PieceTable table;
  // cps holds piece boundaries in characters: piece 0 spans 0 to 10 and piece 1 spans 10 to 15.
  table.cps = {0, 10, 15};
  table.pieces = {{true, 2048}, {false, 1000}};  // bytes 1024..1034 (one per character), 1000..1010
  std::vector<std::uint8_t> stream(4000, 'x');
  ql::DocumentText text{stream};
  const ql::PieceMap map = ql::buildPieceText(table, text);
  // Both pieces' text is gathered: 10 compressed characters and 5 UTF-16 ones.
  EXPECT_EQ(text.size(), 15u);
  // positionAfter maps a byte offset to the character position after it, inside the piece whose
  // bytes hold it: 1002 is one two-byte character into the second piece, so 10 + 1 = 11. The
  // offset 1000, the second piece's first byte, gives no position, nor do offsets outside both
  // pieces.
  const std::vector<std::pair<std::uint32_t, std::optional<std::uint64_t>>> cases{
      {1025, 1}, {1034, 10}, {1002, 11}, {1010, 15}, {1001, 10},  // half a character rounds down
      {1000, std::nullopt}, {1011, std::nullopt}, {1035, std::nullopt}, {0, std::nullopt}, {0xFFFFFFFF, std::nullopt}};
  for (const auto& [offset, position] : cases) EXPECT_EQ(map.positionAfter(offset), position) << offset;
}

TEST(ReadDoc, CompressedAndUnicodePiecesGiveTheSameParagraphs) {
  const std::u16string text = u"First paragraph\rSecond one\r";
  const std::vector<DocBlock> expected{P(u"First paragraph"), P(u"Second one")};
  // The same text read from one UTF-16 piece and from one 8-bit piece must give equal blocks; the
  // trailing \r ends each paragraph and is not kept.
  EXPECT_EQ(readText(text), expected);
  EXPECT_EQ(readText(text, {}, true), expected);
  // In an 8-bit piece, bytes 0x93, 0x94 and 0x96 come out as curly quotes and an en dash, as in
  // Windows-1252.
  EXPECT_EQ(readText(u"\x93quoted\x94 \x96 dash\r", {}, true), std::vector{P(u"\u201Cquoted\u201D \u2013 dash")});
}

TEST(ReadDoc, MixedPiecesKeepTheirOrderAndPlaceRunsAcrossThem) {
  // A UTF-16 piece, an 8-bit one and another UTF-16 one keep their order, and the leading
  // ideographic spaces U+3000 of the last paragraph are trimmed.
  const WordLayout layout{{{u"中文段落\r", false}, {u"Latin\r", true}, {u"\u3000\u3000缩进\r", false}}, {}};
  EXPECT_EQ(read(layout), (std::vector{P(u"中文段落"), P(u"Latin"), P(u"缩进")}));
}

TEST(ReadDoc, ParagraphTextRules) {
  struct Case {
    std::u16string text;
    std::vector<DocBlock> expected;
  };
  // In the second case, the first paragraph holds only spaces, a tab and U+3000, and the next
  // holds a field with no separator; both end up empty and give no block.
  const std::vector<Case> cases{
      {u"go \x13 HYPERLINK \"u\" \x14there\x15 now\r", {P(u"go there now")}},
      {u"   \t \u3000\r\x13 TOC \\o \x15\rkept\r", {P(u"kept")}},
      {u"a\x1E" u"b\x1F\x0B" u"c\x0C" u"d\te\r", {P(u"a-bcd\te")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readText(c.text), c.expected);
    EXPECT_EQ(readText(c.text, {}, true), c.expected);
  }
}

TEST(ReadDoc, TablesFromCellAndRowEndMarks) {
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<RunFlags> flags;
    std::vector<DocBlock> expected;
  };
  // Each \x07 ends a run with its own flags. A row-end run closes the row, and a row shorter than
  // the first is filled with empty cells. Cell text keeps its spaces where paragraphs are trimmed.
  // Blank paragraphs between tables join them, while any paragraph with text ends the table.
  const std::vector<Case> cases{
      {"2 x 2 table", u"a\x07" u"b\x07\x07" u"c\x07" u"d\x07\x07",
       {kCell, kCell, kRowEnd, kCell, kCell, kRowEnd}, {T({{u"a", u"b"}, {u"c", u"d"}})}},
      {"short row filled up", u"a\x07" u"b\x07\x07" u"c\x07\x07" u"after\r",
       {kCell, kCell, kRowEnd, kCell, kRowEnd}, {T({{u"a", u"b"}, {u"c", u""}}), P(u"after")}},
      {"cell text untrimmed, instructions removed", u" x \x13 REF y \x14" u"y\x15 \x07\x07",
       {kCell, kRowEnd}, {T({{u" x y "}})}},
      {"tables joined across empty paragraphs", u"a\x07\x07\r \r" u"b\x07\x07",
       {kCell, kRowEnd, kPlain, kPlain, kCell, kRowEnd}, {T({{u"a"}, {u"b"}})}},
      {"paragraph closes the table", u"a\x07\x07text\r" u"b\x07\x07",
       {kCell, kRowEnd, kPlain, kCell, kRowEnd}, {T({{u"a"}}), P(u"text"), T({{u"b"}})}},
      {"two paragraphs in one cell", u"a\x07" u"first\rsecond\x07\x07",
       {kCell, kCell, kCell, kRowEnd}, {T({{u"a"}}), P(u"first"), T({{u"second"}})}},
      {"row end with no table open", u"\x07para\r", {kRowEnd, kPlain}, {P(u"para")}},
      {"cell marks end a cell even without table flags", u"x\r\x0D\x07", {}, {P(u"x"), T({{u""}})}},
  };
  for (const auto& c : cases) EXPECT_EQ(readText(c.text, c.flags), c.expected) << c.what;
}

TEST(ReadDoc, StoriesFollowInRunOrderAcrossFkpPages) {
  std::u16string text;
  std::vector<DocBlock> expected;
  for (int i = 0; i < 40; ++i) {
    const std::u16string line = u"行 " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    text += line + u"\r";
    expected.push_back(P(line));
  }
  WordLayout layout{{{text, false}}, {}};
  // With at most seven runs to an FKP page, forty paragraphs spread over several pages, and their
  // blocks must come back in text order; the labels cycle from A to Z.
  layout.runsPerPage = 7;
  EXPECT_EQ(read(layout), expected);
}

TEST(ReadDoc, FallsBackToTheFibTextRange) {
  // The FIB names 0Table but only 1Table exists: no piece table, no runs.
  WordStreams s = buildWordStreams({{{u"one\rtwo\n\rthree", true}}, {}});
  // Zeroing the FIB flags word at offset 10 clears the bit that selects 1Table. The text range
  // still splits at each \r, the \n is dropped, and the last paragraph needs no mark.
  put16(s.wordDocument, 10, 0);
  EXPECT_EQ(ql::readDoc(packWord(s, true)), (std::vector{P(u"one"), P(u"two"), P(u"three")}));
  put16(s.wordDocument, 10, 0x1000);  // fExtChar: the range is UTF-16
  // The bytes give 'h', 'i' and '\r' as UTF-16, then 0x4E2D stored low byte first, then one stray
  // byte.
  const Bytes utf16{'h', 0, 'i', 0, '\r', 0, 0x2D, 0x4E, 'x'};
  std::copy(utf16.begin(), utf16.end(), s.wordDocument.begin() + 1024);
  // Offset 28 holds the end of the text range; 1024 + 9 leaves the final byte as half a character,
  // which reads as U+FFFD.
  put32(s.wordDocument, 28, 1024 + 9);
  EXPECT_EQ(ql::readDoc(packWord(s, true)), (std::vector{P(u"hi"), P(u"中\uFFFD")}));
}

TEST(ReadDoc, UnusableClxFallsBackAndRunsThenFail) {
  WordStreams s = buildWordStreams({{{u"text\r", false}}, {}});
  s.table[0] = 0x07;  // neither Prc nor Pcdt
  // With a Clx that starts with neither type byte there is no piece table, and while paragraph
  // runs exist the read fails with the message that paragraph positions cannot be matched to the
  // text.
  EXPECT_EQ(errorOf(packWord(s)), "段落位置无法对应正文：缺少片段表");
  // Offset 262 holds the byte length of the PlcBtePapx; a length of zero leaves no paragraph runs.
  put32(s.wordDocument, 262, 0);  // and without runs the fallback text is read
  EXPECT_EQ(ql::readDoc(packWord(s)), std::vector{P(u"text")});

  // A piece table whose pieces hold no text is still a piece table: no text, no error.
  s = buildWordStreams({{{u"text\r", false}}, {}});
  // The PlcPcd's character positions start at offset 10; the second one, at 14, becomes 0, so the
  // single piece spans no characters.
  put32(s.table, 6 + 4 + 4, 0);  // cps 0, 0
  EXPECT_EQ(ql::readDoc(packWord(s)), std::vector<DocBlock>{});
}

TEST(ReadDoc, PapxWithNoBytesDropsItsParagraph) {
  WordStreams s = buildWordStreams({{{u"keep\rdrop\rlast\r", false}}, {}});
  const std::size_t page = s.firstPageOffset;
  // Three runs give four 4-byte FCs, 16 bytes, before the 13-byte BX entries, so page + 16 + 13 is
  // the second BX's first byte: the word offset of the PAPX for "drop", doubled here to a byte
  // offset.
  const std::size_t q = 2 * s.wordDocument[page + 4 * 4 + 13];
  s.wordDocument[q + page] = 0;
  s.wordDocument[q + page + 1] = 0;  // cb 0 and cb' 0
  // Its text goes with it rather than into the paragraph after it.
  EXPECT_EQ(ql::readDoc(packWord(s)), (std::vector{P(u"keep"), P(u"last")}));
}

TEST(ReadDoc, FastSavedPiecesReadAsTheSameTextStoredInOrder) {
  struct Case {
    const char* what;
    std::vector<WordPiece> pieces;  // in text order
    std::vector<std::size_t> storedOrder;
    std::vector<RunFlags> flags;  // per run, in stored order
    std::vector<DocBlock> expected;
  };
  // storedOrder sets the order in which the pieces' bytes lie in the stream; a piece whose third
  // field is set is deleted and kept out of the text.
  const std::vector<Case> cases{
      {"text inserted into a paragraph, and a new paragraph: runs span pieces stored apart",
       {{u"Para", false}, {u" inserted", false}, {u" one\r", false}, {u"New para\r", false}, {u"Para two\r", false}},
       {0, 2, 4, 1, 3}, {},
       {P(u"Para inserted one"), P(u"New para"), P(u"Para two")}},
      {"the same in compressed pieces mixed with Unicode ones",
       {{u"Para", true}, {u" 插入", false}, {u" one\r", true}, {u"新段落\r", false}, {u"Para two\r", true}},
       {0, 2, 4, 1, 3}, {},
       {P(u"Para 插入 one"), P(u"新段落"), P(u"Para two")}},
      {"text inserted at the start of a paragraph", {{u"Para one\r", false}, {u"Intro ", false}, {u"Para two\r", false}},
       {0, 2, 1}, {}, {P(u"Para one"), P(u"Intro Para two")}},
      {"paragraphs moved", {{u"Alpha\r", false}, {u"Beta\r", true}, {u"Gamma\r", false}}, {2, 0, 1}, {},
       {P(u"Alpha"), P(u"Beta"), P(u"Gamma")}},
      {"a deleted paragraph left in the stream", {{u"Keep\r", false}, {u"Deleted para\r", false, true}, {u"Tail\r", false}},
       {}, {}, {P(u"Keep"), P(u"Tail")}},
      {"table cells keep their own flags", {{u"x\x07", false}, {u"y\x07\x07", false}}, {1, 0},
       {kCell, kRowEnd, kCell}, {T({{u"x", u"y"}})}},
  };
  for (const auto& c : cases) {
    WordLayout fastSaved{c.pieces, c.flags};
    fastSaved.storedOrder = c.storedOrder;
    EXPECT_EQ(read(fastSaved), c.expected) << c.what;
    // The same pieces, without the deleted ones and stored in text order, must read alike; cases
    // with flags are skipped because their flags follow the stored order.
    std::u16string text;
    for (const auto& piece : c.pieces)
      if (!piece.deleted) text += piece.text;
    if (c.flags.empty()) EXPECT_EQ(readText(text), c.expected) << c.what << " (stored in order)";
  }
}

TEST(ReadDoc, FastSavedTableMarkedThroughItsPieces) {
  // Rows added with fast save: their paragraphs carry no table flags of their
  // own; the pieces holding their marks say "in a table" (one packed sprm) and
  // "ends a row" (a list of the piece table's).
  constexpr std::uint16_t kInTable = (0x18 << 1) | (1 << 8), kRowEndList = 0x0001;
  WordLayout fastSaved{{{u"Before\r", false},
                 {u"H1\x07H2\x07", false, false, kInTable},
                 {u"\x07", false, false, kRowEndList},
                 {u"A1\x07", true, false, kInTable},
                 {u"A2\x07", false, false, kInTable},
                 {u"\x07", false, false, kRowEndList},
                 {u"After\r", false}},
                {}};
  fastSaved.storedOrder = {0, 3, 5, 1, 6, 2, 4};
  // That list holds two sprms, 0x2416 and 0x2417 stored little-endian, each with the one-byte
  // operand 1.
  fastSaved.propertyLists = {{0x16, 0x24, 1, 0x17, 0x24, 1}};
  EXPECT_EQ(read(fastSaved), (std::vector{P(u"Before"), T({{u"H1", u"H2"}, {u"A1", u"A2"}}), P(u"After")}));
}

TEST(ReadDoc, FailsOnMissingStreamOrWrongIdent) {
  // There are three distinct messages: one for a missing WordDocument stream, one for a wrong
  // ident at offset 0 that fails the header check, and one for two bytes that are not an OLE2
  // compound file.
  EXPECT_EQ(errorOf(buildCompoundFile({{u"Other", Bytes(600, 0)}}).bytes), "文件已损坏或不完整（缺少 WordDocument 流）");
  WordStreams s = buildWordStreams({{{u"x\r", false}}, {}});
  put16(s.wordDocument, 0, 0x1234);
  EXPECT_EQ(errorOf(packWord(s)), "文件已损坏或不完整（文件头校验失败）");
  EXPECT_EQ(errorOf(Bytes{0xD0, 0xCF}), "文件内容与扩展名不符（不是 OLE2 复合文档）");
}

TEST(ReadDoc, ClaimsPastTheStreamsStayBounded) {
  // A compressed piece claiming a billion characters past the stream's end: its
  // runs still read, without a gigabyte of U+0000s.
  WordStreams s = buildWordStreams({{{u"tail\r", false}, {u"head\r", true}}, {}});
  const std::size_t cpsAt = 6 + 4;
  // The pieces "tail\r" and "head\r" have positions 0, 5 and 10. The third position, at 10 + 8 =
  // 18, becomes 1'000'000'010, so the compressed piece claims 1'000'000'005 characters.
  put32(s.table, cpsAt + 8, 1'000'000'010);
  EXPECT_EQ(ql::readDoc(packWord(s)), (std::vector{P(u"tail"), P(u"head")}));

  // A PlcBtePapx claiming 500 million pages, and an FKP claiming 255 runs.
  s = buildWordStreams({{{u"one\rtwo\r", false}}, {}});
  // A PlcBtePapx of n pages takes 4 + 8n bytes, for n + 1 FCs and n page numbers, so 4'000'000'004
  // claims 500 million pages.
  put32(s.wordDocument, 262, 4'000'000'004u);
  EXPECT_EQ(ql::readDoc(packWord(s)), (std::vector{P(u"one"), P(u"two")}));
  s = buildWordStreams({{{u"one\rtwo\r", false}}, {}});
  // Byte 511 of an FKP counts its runs; 255 runs would need 256 × 4 + 255 × 13 = 4339 bytes, far
  // more than the page holds.
  s.wordDocument[s.firstPageOffset + 511] = 255;
  EXPECT_NO_THROW(ql::readDoc(packWord(s)));

  // A Pcdt claiming 350 million pieces in a table stream of a few dozen bytes.
  s = buildWordStreams({{{u"only\r", false}}, {}});
  // A PlcPcd of n pieces takes 4 + 12n bytes, for n + 1 four-byte positions and n eight-byte
  // descriptors.
  put32(s.table, 6, 4 + 12 * 350'000'000u);
  // Offset 422 holds the Clx length (lcbClx), set here to nearly 4 GiB.
  put32(s.wordDocument, 422, 0xFFFFFFF0u);
  const auto blocks = ql::readDoc(packWord(s));
  // The read must finish with at most one block rather than acting on the claimed sizes.
  EXPECT_LE(blocks.size(), 1u);
}
