// The style sheet and property lists of Word files, built byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ql/doc_formatting.hpp"
#include "ql/doc_styles.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}

// One paragraph style: its base, name, and paragraph and character sprms.
struct StyleSpec {
  std::uint16_t sti;
  std::uint16_t base;
  std::u16string name;
  Bytes papx, chpx;
};

Bytes styleSheet(const std::vector<StyleSpec>& styles) {
  Bytes b;
  put16(b, 18);  // the sheet's header: count, base size, then fields the reader skips, then the default fonts
  put16(b, static_cast<std::uint16_t>(styles.size()));
  put16(b, 10);
  for (int i = 0; i < 4; ++i) put16(b, 0);
  put16(b, 1);  // Latin default font
  put16(b, 0);  // East Asian default font
  put16(b, 0);
  for (const StyleSpec& s : styles) {
    Bytes d;
    put16(d, s.sti);
    put16(d, static_cast<std::uint16_t>(1 | (s.base << 4)));
    put16(d, 2);  // two property groups
    put16(d, 0);
    put16(d, 0);
    put16(d, static_cast<std::uint16_t>(s.name.size()));
    for (const char16_t c : s.name) put16(d, c);
    put16(d, 0);
    for (const Bytes* group : {&s.papx, &s.chpx}) {
      const bool para = group == &s.papx;
      put16(d, static_cast<std::uint16_t>(group->size() + (para ? 2 : 0)));
      if (para) put16(d, 0);
      d.insert(d.end(), group->begin(), group->end());
      if (d.size() % 2) d.push_back(0);
    }
    put16(b, static_cast<std::uint16_t>(d.size()));
    b.insert(b.end(), d.begin(), d.end());
  }
  return b;
}

const Bytes kBold{0x35, 0x08, 0x01};
const Bytes kNotBold{0x35, 0x08, 0x00};
const Bytes kSize14{0x43, 0x4A, 28, 0};
const Bytes kCentred{0x61, 0x24, 1};
const Bytes kLeft720{0x5E, 0x84, 0xD0, 0x02};

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(StyleSheet, StylesInheritThroughTheirBasesAndLoopsEnd) {
  const Bytes sheet = styleSheet({
      {0, 0x0FFF, u"Normal", kLeft720, kSize14},
      {1, 0, u"heading 1,H1", kCentred, kBold},
      {50, 1, u"Child", Bytes{0x0B, 0x46, 1, 0}, Bytes{0x36, 0x08, 0x01} + Bytes{0x35, 0x08, 0x81}},  // in list 1; italic, bold turned over
      {51, 4, u"LoopA", {}, kBold},
      {52, 3, u"LoopB", {}, kNotBold},
  });
  const ql::StyleSheet styles(sheet, 0, static_cast<std::uint32_t>(sheet.size()), {u"宋体", u"Times New Roman"});

  EXPECT_EQ(styles.paragraph(0).left, 720);
  EXPECT_EQ(styles.text(0).font, u"Times New Roman");
  EXPECT_EQ(styles.text(0).fontEastAsia, u"宋体");
  EXPECT_EQ(styles.paragraph(1).style, u"heading 1");
  EXPECT_EQ(styles.paragraph(1).outline, 1);
  EXPECT_EQ(styles.paragraph(2).align, 1);  // from heading 1
  EXPECT_EQ(styles.paragraph(2).left, 720);  // from Normal
  EXPECT_EQ(styles.text(2).halfPoints, 28);
  EXPECT_EQ(styles.paragraph(2).ilfo, 1);  // its paragraphs are numbered by their style
  EXPECT_TRUE(styles.text(2).italic);
  EXPECT_FALSE(styles.text(2).bold);  // the opposite of its base's bold
  // Styles based on each other end their chain; an index past the sheet reads as Normal.
  EXPECT_NE(styles.text(3).bold, styles.text(4).bold);
  EXPECT_EQ(styles.paragraph(999).left, 720);
}

TEST(StyleSheet, DamagedSheetsAndPropertyListsStopAtTheirEnd) {
  const Bytes sheet = styleSheet({{0, 0x0FFF, u"Normal", kLeft720, kSize14}, {1, 0, u"Heading", kCentred, kBold}});
  for (std::size_t cut = 0; cut < sheet.size(); ++cut) {
    const Bytes part(sheet.begin(), sheet.begin() + static_cast<std::ptrdiff_t>(cut));
    const ql::StyleSheet styles(part, 0, static_cast<std::uint32_t>(sheet.size()), {});
    EXPECT_LE(styles.text(1).halfPoints, 28);
  }
  // A list whose last operand runs past its end gives the sprms before it only.
  const std::vector<std::pair<Bytes, std::size_t>> cases{
      {kBold + kSize14, 2}, {kBold + Bytes{0x43, 0x4A, 28}, 1}, {Bytes{0x35}, 0},
      {Bytes{0x08, 0xCA, 0x20, 1, 2}, 0},  // a counted operand longer than the list
      {Bytes{0x15, 0xC6, 0xFF, 0x7F}, 0},  // a long tab list cut short
  };
  for (const auto& [list, count] : cases) {
    std::size_t seen = 0;
    ql::forEachSprm(list, [&](std::uint16_t, std::span<const std::uint8_t>) { ++seen; });
    EXPECT_EQ(seen, count);
  }
}
