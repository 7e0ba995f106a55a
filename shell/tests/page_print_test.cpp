/*
 * Checks the values the host takes from a page while printing: paper sides within inclusive
 * bounds, and picture sizes from the printer's resolution, kept between floor and ceiling and
 * under the pixel cap. It also checks strict base64 and a PNG's size read from its header alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "page_print.h"

namespace {

using ql::host::PixelSize;

TEST(PagePrint, PaperSidesOutsideTheBoundsAreRefused) {
  const std::pair<double, bool> cases[] = {
      {210, true}, {10, true}, {5000, true}, {9.9, false}, {5000.1, false}, {0, false}, {-297, false},
      {NAN, false}, {INFINITY, false},
  };
  // Both bounds are inclusive, and NaN and infinity fail just as sizes out of range do.
  for (const auto& [mm, fits] : cases) EXPECT_EQ(ql::host::paperSideFits(mm), fits) << mm;
}

TEST(PagePrint, PicturesFollowThePrinterWithinBoundsAndCap) {
  const struct {
    ql::host::PaperMm paper;
    double dpi;
    PixelSize pixels;
  } cases[] = {
      {{215.9, 279.4}, 300, {2550, 3300}},   // Letter at a printer's 300 dpi
      {{215.9, 279.4}, 72, {1275, 1650}},    // a vector context gets the floor
      {{215.9, 279.4}, 1200, {2550, 3300}},  // a photo printer gets the ceiling
      {{215.9, 279.4}, NAN, {1275, 1650}},
      {{297, 210}, 150, {1754, 1240}},  // landscape keeps its sides
      {{1000, 1000}, 300, {4096, 4096}},  // a poster is capped to the pixel budget
  };
  // Letter is 8.5 by 11 inches, so 300 dpi gives 2550 by 3300; 72 dpi or NaN takes the 150 floor,
  // and 1200 takes the 300 ceiling. A4 landscape at 150 is 1753.9 by 1240.2 and is asked as 1754
  // by 1240, so sizes round to the nearest pixel. The 1000 mm square would be 11811 pixels a side
  // at 300 dpi and is lowered to 4096.
  for (const auto& c : cases) {
    const PixelSize got = ql::host::picturePixels(c.paper, c.dpi);
    EXPECT_EQ(got, c.pixels) << c.paper.width << "x" << c.paper.height << " at " << c.dpi << ": " << got.width << "x"
                             << got.height;
    EXPECT_LE(std::int64_t{got.width} * got.height, ql::host::kMostPicturePixels);
  }
  // The longest and shortest sides together at the ceiling still keep at least one pixel of
  // height.
  const PixelSize sliver = ql::host::picturePixels({5000, 10}, 300);
  EXPECT_GE(sliver.height, 1);
  EXPECT_LE(std::int64_t{sliver.width} * sliver.height, ql::host::kMostPicturePixels);
}

TEST(PagePrint, Base64IsReadStrictly) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"", std::string()},
      {"TWFu", std::string("Man")},
      {"TWE=", std::string("Ma")},
      {"TWE", std::string("Ma")},
      {"TQ==", std::string("M")},
      {"/+/+", std::string("\xff\xef\xfe", 3)},
      {"TWF", std::string("Ma")},
      {"T", std::nullopt},         // no encoder ends on a lone character
      {"TW=u", std::nullopt},      // padding inside
      {"TW Fu", std::nullopt},     // whitespace
      {"TWFu\n", std::nullopt},
      {"data:image/png;base64,TWFu", std::nullopt},
      {"TWF\xc3\xa9", std::nullopt},
  };
  // Padding and zero spare bits are both optional, so TWE and TWF give the same two bytes. A
  // length of one past a multiple of four, padding inside, whitespace or a non-ASCII byte gives
  // nothing.
  for (const auto& [text, expected] : cases) {
    const auto got = ql::host::decodeBase64(text);
    ASSERT_EQ(got.has_value(), expected.has_value()) << text;
    if (got) EXPECT_EQ(std::string(got->begin(), got->end()), *expected) << text;
  }
}

// Builds the first 29 bytes of a PNG: the signature, an IHDR length of 13, the chunk type, width
// and height big-endian, and five more header bytes; no CRC or image data follows.
std::vector<std::uint8_t> pngHead(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
  return bytes;
}

TEST(PagePrint, PngSizeComesFromTheHeaderOnly) {
  EXPECT_EQ(ql::host::pngSize(pngHead(1275, 1650)), (PixelSize{1275, 1650}));
  EXPECT_EQ(ql::host::pngSize(pngHead(0, 10)), std::nullopt);
  // A width above 2^31 - 1 is refused; PixelSize's int could not hold it.
  EXPECT_EQ(ql::host::pngSize(pngHead(0x80000000u, 10)), std::nullopt);
  std::vector<std::uint8_t> truncated = pngHead(10, 10);
  // Cut at 23 bytes, inside the height field, so the header is incomplete.
  truncated.resize(23);
  EXPECT_EQ(ql::host::pngSize(truncated), std::nullopt);
  std::vector<std::uint8_t> jpeg = pngHead(10, 10);
  jpeg[0] = 0xff;
  EXPECT_EQ(ql::host::pngSize(jpeg), std::nullopt);
  std::vector<std::uint8_t> otherChunk = pngHead(10, 10);
  // Byte 12 is the first letter of the chunk type, so the first chunk is no longer IHDR.
  otherChunk[12] = 'X';
  EXPECT_EQ(ql::host::pngSize(otherChunk), std::nullopt);
}

}  // namespace
