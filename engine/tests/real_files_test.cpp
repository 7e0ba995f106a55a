// Files written by LibreOffice from the sources in fixtures/src.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ql/doc_reader.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"
#include "ql/text_codec.hpp"

using ql::DocBlock;

namespace {

// The whole fixture is read as bytes from the QL_FIXTURES directory. A file that cannot be opened
// yields an empty vector rather than an error.
std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(QL_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(RealFiles, WordDocumentWithChineseTextAHyperlinkAndATable) {
  const auto blocks = ql::readDoc(fixture("word-sample.doc"));
  // Table blocks carry rows of cell strings and an empty text. The hyperlink comes through only as
  // its visible words inside the paragraph.
  const std::vector<DocBlock> expected{
      {DocBlock::Type::Paragraph, u"青岚办公样例文档", {}},
      {DocBlock::Type::Paragraph, u"这是第一段中文文字，包含标点“引号”和数字 2026。", {}},
      {DocBlock::Type::Paragraph, u"访问 示例网站 了解更多。", {}},
      {DocBlock::Type::Table, {}, {{u"姓名", u"城市"}, {u"张三", u"杭州"}}},
      {DocBlock::Type::Paragraph, u"表格之后的段落。", {}},
      {DocBlock::Type::Paragraph, u"Plain ASCII closing line.", {}},
  };
  EXPECT_EQ(blocks, expected);
}

TEST(RealFiles, PresentationWithSeveralSlides) {
  const auto content = ql::readPpt(fixture("slides-sample.ppt"));
  // The third slide has no text and still appears, as an empty list, in its place.
  EXPECT_EQ(content.slides, (std::vector<std::vector<std::u16string>>{
                                {u"第一张：项目概览", u"目标一", u"Second line"}, {u"第二张 Slide two"}, {}, {u"结束 — 谢谢"}}));
  // LibreOffice's default 28 cm x 15.75 cm page, in EMU.
  EXPECT_EQ(content.W, 10080625u);
  // These equal 6350 × 1587.5 and 3572 × 1587.5, the same master-unit scale the slide size test
  // uses.
  EXPECT_EQ(content.H, 5670550u);
}

TEST(RealFiles, PasswordProtectedWordDocumentIsRefused) {
  // word-sample.html saved with the password "secret" (src/make-encrypted-doc.sh).
  try {
    ql::readDoc(fixture("word-encrypted.doc"));
    FAIL() << "read";
  } catch (const ql::ReadError& e) {
    // An encrypted document is refused with a ReadError saying the file is password protected and
    // cannot be opened.
    EXPECT_STREQ(e.what(), "文件受密码保护，无法打开");
  }
}

TEST(RealFiles, ListLabelsAsLibreOfficeWritesThem) {
  // word-list-roman.html converted by LibreOffice (as engine/bench/make_corpus.py writes it).
  const auto blocks = ql::readDoc(fixture("word-list-roman.doc"));
  // The size check guards the indexing up to blocks[6] below. The list labels come back as text at
  // the start of each list paragraph.
  ASSERT_GE(blocks.size(), 7u);
  EXPECT_EQ(blocks[0].text, u"列表 lower-roman");
  EXPECT_EQ(blocks[1].text, u"i. 青岚办公在本机读取旧版文档 The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(blocks[4].text.substr(0, 4), u"iv. ");
  EXPECT_EQ(blocks[5].text.substr(0, 3), u"v. ");
  EXPECT_EQ(blocks[6].text, u"Revenue grew twelve percent this quarter");
}

TEST(RealFiles, CharacterAndParagraphFormatting) {
  // word-formatting.fodt converted by LibreOffice: soffice --headless --convert-to doc.
  const auto blocks = ql::readDoc(fixture("word-formatting.doc"));
  // An exact count is asserted here so that the indexing of blocks 0 to 3 below stays in range.
  ASSERT_EQ(blocks.size(), 4u);
  // Every block's runs, joined in order, must rebuild its text exactly.
  for (const DocBlock& b : blocks) {
    std::u16string joined;
    for (const auto& run : b.runs) joined += run.text;
    EXPECT_EQ(joined, b.text);
  }
  // run returns the look of the first run in the block whose text matches exactly. If there is no
  // such run, it records a failure and returns a default CharFormat, so the checks that follow
  // fail instead of crashing.
  const auto run = [&](std::size_t block, std::u16string_view text) {
    for (const auto& r : blocks[block].runs)
      if (r.text == text) return r.look;
    ADD_FAILURE() << "no run " << ql::toUtf8(text);
    return ql::CharFormat{};
  };

  const auto& heading = blocks[0];
  EXPECT_EQ(heading.para.style, u"Heading 1");
  EXPECT_EQ(heading.para.outline, 1);
  EXPECT_EQ(heading.para.before, 240);  // 0.423 cm
  EXPECT_TRUE(heading.runs.at(0).look.bold);
  EXPECT_EQ(heading.runs.at(0).look.halfPoints, 36);

  EXPECT_EQ(blocks[1].para.align, 1);
  const ql::CharFormat plain = run(1, u"居中 ");
  EXPECT_EQ(plain.font, u"Liberation Serif");
  EXPECT_EQ(plain.fontEastAsia, u"宋体");
  EXPECT_EQ(plain.halfPoints, 24);
  EXPECT_FALSE(plain.bold);
  EXPECT_TRUE(run(1, u"粗体").bold);
  EXPECT_TRUE(run(1, u"斜体").italic);
  EXPECT_EQ(run(1, u"大字").halfPoints, 40);

  const ql::ParaFormat& indented = blocks[2].para;
  EXPECT_EQ(indented.style, u"Normal");
  EXPECT_EQ((std::vector<int>{indented.left, indented.right, indented.firstLine, indented.before, indented.after}),
            (std::vector<int>{720, 360, 360, 200, 300}));
  // With lineMultiple set, 360 means 360 / 240 of single spacing.
  EXPECT_EQ(indented.line, 360);  // 150 %
  EXPECT_TRUE(indented.lineMultiple);
  EXPECT_EQ(run(2, u"红色").color, 0xC9211Eu);
  EXPECT_EQ(run(2, u"等宽黑体").font, u"DejaVu Sans Mono");
  EXPECT_EQ(run(2, u"等宽黑体").fontEastAsia, u"黑体");

  EXPECT_EQ(blocks[3].para.align, 2);
  EXPECT_EQ(run(3, u"下划线").underline, 1);
  EXPECT_TRUE(run(3, u"删除线").strike);
  std::vector<int> scripts;  // x², H₂O
  for (const auto& r : blocks[3].runs)
    if (r.text == u"2") scripts.push_back(r.look.vertAlign);
  EXPECT_EQ(scripts, (std::vector<int>{1, 2}));
  EXPECT_EQ(run(3, u"高亮").shading, 0xFFFF00u);
}
