// List labels: number formats, and the counters of a list's levels as Word
// keeps them (a level goes on, deeper levels restart), from byte-built tables.
#include "ql/doc_lists.hpp"

#include <gtest/gtest.h>

#include "compound_file_builder.hpp"

using namespace ql::testing;

TEST(ListNumbers, EveryFormat) {
  struct Case {
    std::uint32_t n;
    std::uint8_t nfc;
    std::u16string text;
  };
  const std::vector<Case> cases{
      {7, 0, u"7"},        {14, 1, u"XIV"},    {1994, 2, u"mcmxciv"}, {3, 3, u"C"},     {28, 4, u"bb"},
      {2, 5, u"2nd"},      {11, 5, u"11th"},   {23, 5, u"23rd"},      {5, 22, u"05"},   {12, 22, u"12"},
      {1, 33, u"一"},      {10, 33, u"十"},    {15, 33, u"十五"},     {20, 33, u"二十"}, {105, 35, u"一百〇五"},
      {3, 18, u"③"},       {4, 23, u""},       {9, 0xFF, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ql::formatListNumber(c.n, c.nfc), c.text) << c.n << " " << int(c.nfc);
}

namespace {

// One list (id 77) of nine levels: level 0 decimal "%0.", level 1 lower
// letters "%0.%1)", level 2 a bullet; one override naming it.
Bytes listTables(std::uint32_t& lcbLst, std::uint32_t& fcLfo, std::uint32_t& lcbLfo, std::int32_t start = 1) {
  Bytes t;
  put16(t, 0, 1);
  Bytes lstf(28, 0);
  put32(lstf, 0, 77);
  t.insert(t.end(), lstf.begin(), lstf.end());
  for (int k = 0; k < 9; ++k) {
    Bytes lvl(28, 0);
    put32(lvl, 0, static_cast<std::uint32_t>(start));
    lvl[4] = k == 0 ? 0 : k == 1 ? 4 : 23;
    lvl[24] = 2;  // chpx bytes
    lvl[25] = 4;  // papx bytes
    lvl[26] = 0;
    lvl.insert(lvl.end(), 6, 0xAB);
    std::u16string text = k == 0 ? std::u16string{0, u'.'} : k == 1 ? std::u16string{0, u'.', 1, u')'} : u"\uF0B7";
    put16(lvl, lvl.size(), static_cast<std::uint16_t>(text.size()));
    for (const char16_t c : text) put16(lvl, lvl.size(), c);
    t.insert(t.end(), lvl.begin(), lvl.end());
  }
  // As Word counts it: the definitions only; the levels follow outside it.
  lcbLst = 2 + 28;
  fcLfo = static_cast<std::uint32_t>(t.size());
  put32(t, t.size(), 1);
  Bytes lfo(16, 0);
  put32(lfo, 0, 77);
  t.insert(t.end(), lfo.begin(), lfo.end());
  lcbLfo = static_cast<std::uint32_t>(t.size()) - fcLfo;
  return t;
}

}  // namespace

TEST(ListLabels, CountsLevelsAndRestartsDeeperOnes) {
  std::uint32_t lcbLst = 0, fcLfo = 0, lcbLfo = 0;
  const Bytes table = listTables(lcbLst, fcLfo, lcbLfo);
  ql::ListLabels labels{table, 0, lcbLst, fcLfo, lcbLfo};
  const std::vector<std::pair<std::uint8_t, std::u16string>> paragraphs{
      {0, u"1."}, {1, u"1.a)"}, {1, u"1.b)"}, {2, u"•"}, {0, u"2."}, {1, u"2.a)"}, {0, u"3."}};
  for (const auto& [level, label] : paragraphs) EXPECT_EQ(labels.next(1, level), label) << int(level);
  EXPECT_EQ(labels.next(0, 0), u"") << "no list";
  EXPECT_EQ(labels.next(2, 0), u"") << "an override that does not exist";
}

TEST(ListLabels, StartValuesAndBadTables) {
  std::uint32_t lcbLst = 0, fcLfo = 0, lcbLfo = 0;
  const Bytes table = listTables(lcbLst, fcLfo, lcbLfo, 5);
  ql::ListLabels labels{table, 0, lcbLst, fcLfo, lcbLfo};
  EXPECT_EQ(labels.next(1, 0), u"5.");
  EXPECT_EQ(labels.next(1, 0), u"6.");
  // Tables claiming more than the stream holds give no labels and read nothing past it.
  ql::ListLabels cut{std::span(table).first(40), 0, lcbLst, 40, lcbLfo};
  EXPECT_EQ(cut.next(1, 0), u"");
  ql::ListLabels huge{table, 0, 0xFFFFFFF0, 0xFFFFFFF0, 0xFFFF};
  EXPECT_EQ(huge.next(1, 0), u"");
}

TEST(ListLabels, AnOverrideWithAStartValueNumbersOnItsOwn) {
  std::uint32_t lcbLst = 0, fcLfo = 0, lcbLfo = 0;
  Bytes table = listTables(lcbLst, fcLfo, lcbLfo);
  // Two overrides of list 77, the second starting level 0 at 7; then each one's data.
  table.resize(fcLfo);
  put32(table, table.size(), 2);
  for (const std::uint8_t levels : {0, 1}) {
    Bytes lfo(16, 0);
    put32(lfo, 0, 77);
    lfo[12] = levels;
    table.insert(table.end(), lfo.begin(), lfo.end());
  }
  put32(table, table.size(), 0);
  put32(table, table.size(), 0);
  put32(table, table.size(), 7);
  put32(table, table.size(), 0x10);  // level 0, start value given
  ql::ListLabels labels{table, 0, lcbLst, fcLfo, static_cast<std::uint32_t>(table.size()) - fcLfo};
  EXPECT_EQ(labels.next(1, 0), u"1.");
  EXPECT_EQ(labels.next(2, 0), u"7.");
  EXPECT_EQ(labels.next(2, 1), u"7.a)");
  EXPECT_EQ(labels.next(2, 0), u"8.");
  EXPECT_EQ(labels.next(1, 0), u"2.");
}
