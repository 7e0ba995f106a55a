/*
 * Tests for the shared text helpers: Windows-1252 bytes to UTF-16, UTF-16LE decoding, trimming and
 * UTF-8 output, with malformed input turning into U+FFFD.
 */
#include "ql/text_codec.hpp"

#include <gtest/gtest.h>

#include <vector>

TEST(TextCodec, Windows1252FollowsTheWhatwgTable) {
  // The undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the same-valued code points, while
  // 0x80 and 0x93 to 0x9F map to their symbols and letters.
  const std::vector<std::pair<std::uint8_t, char16_t>> cases{
      {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'},
      {0x90, u'\u0090'}, {0x93, u'\u201C'}, {0x96, u'\u2013'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'},
      {0xA0, u'\u00A0'}, {0xFF, u'\u00FF'}};
  for (const auto& [byte, expected] : cases) EXPECT_EQ(ql::windows1252(byte), expected) << int(byte);
}

TEST(TextCodec, Utf16LeReplacesUnpairedSurrogatesAndAnOddByte) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::u16string expected;
  };
  // A high surrogate followed by a non-surrogate gives U+FFFD and keeps the next unit. A lone low
  // surrogate, a lone high surrogate at the end, and a trailing odd byte each give one U+FFFD.
  const std::vector<Case> cases{
      {{0x2D, 0x4E, 0x87, 0x65}, u"中文"},
      {{0x3D, 0xD8, 0x00, 0xDE}, u"\U0001F600"},
      {{0x3D, 0xD8, 0x41, 0x00}, u"\uFFFDA"},
      {{0x00, 0xDE, 0x41, 0x00}, u"\uFFFDA"},
      {{0x41, 0x00, 0x42}, u"A\uFFFD"},
      {{0x3D, 0xD8}, u"\uFFFD"},
  };
  for (const auto& c : cases) {
    std::u16string out;
    ql::appendUtf16Le(c.bytes, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(TextCodec, TrimRemovesExactlyTheSharedWhiteSpaceSet) {
  EXPECT_EQ(ql::trim(u"\u3000\u00A0\t\r\n\v\f \u1680\u2000\u200A\u2028\u2029\u202F\u205F\uFEFFx y\u3000"), u"x y");
  // Zero-width space, U+0085, U+180E, backspace and 0x1C are left in place. Only the shared set is
  // stripped, and only from the ends.
  for (const char16_t kept : {u'\u200B', u'\u0085', u'\u180E', u'\u0008', u'\u001C'})
    EXPECT_EQ(ql::trim(std::u16string{kept}), std::u16string{kept}) << int(kept);
}

TEST(TextCodec, Utf8OutputReplacesLoneSurrogates) {
  EXPECT_EQ(ql::toUtf8(u"a\u00E9中\U0001F600"), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  // A lone surrogate at either end is written as EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(ql::toUtf8(std::u16string{u'x', char16_t(0xD800)}), "x\xEF\xBF\xBD");
  EXPECT_EQ(ql::toUtf8(std::u16string{char16_t(0xDC00), u'y'}), "\xEF\xBF\xBDy");
}
