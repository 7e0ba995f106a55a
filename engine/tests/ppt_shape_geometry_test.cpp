// Outlines stored as points: segment codes over 16- and 32-bit vertices, vertices that name
// formulas, the shape's own size when the stored box is empty, and arrays whose stated size
// leaves out their header (as LibreOffice writes them).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ql/ppt_shape_geometry.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v)), b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

Bytes array(std::uint16_t elementSize, const std::vector<std::uint32_t>& values, int perElement) {
  Bytes b;
  const auto count = static_cast<std::uint16_t>(values.size() / perElement);
  put16(b, count), put16(b, count), put16(b, elementSize);
  const bool wide = elementSize == 8;
  for (const std::uint32_t v : values) wide ? put32(b, v) : put16(b, v);
  return b;
}

TEST(ShapeGeometry, SegmentsOverSmallVerticesInTheStoredBox) {
  const Bytes vertices = array(0xFFF0, {0, 0, 21600, 0, 21600, 10800, 10800, 21600, 0, 21600, 0, 0}, 2);
  // move, two lines, one cubic curve, close, end; then a line with no points left
  const Bytes segments = array(2, {0x4000, 0x0002, 0x2001, 0x6001, 0x8000, 0x0005}, 1);
  ql::StoredGeometry g;
  g.vertices = vertices, g.segments = segments;
  const auto path = ql::pathOfGeometry(g, 1, 1);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->w, 21600);
  EXPECT_EQ(path->d, "M 0 0 L 21600 0 L 21600 10800 C 10800 21600 0 21600 0 0 Z");
}

TEST(ShapeGeometry, VerticesNameFormulasInTheShapesOwnSize) {
  // g0 = 7056 * 1 / 2; g1 = g0 + adjust 1 - 0; g2 = max(g0, g1)
  Bytes guides;
  put16(guides, 3), put16(guides, 3), put16(guides, 8);
  for (const std::uint16_t v : {1, 7056, 1, 2}) put16(guides, v);
  for (const std::uint16_t v : {0x6000, 0x0400, 0x0147, 0}) put16(guides, v);
  for (const std::uint16_t v : {0x6005, 0x0400, 0x0401, 0}) put16(guides, v);
  const Bytes vertices = array(8, {0, 0, 0x80000000, 0x80000001, 0x80000002, 0xFFFFFFFF}, 2);
  ql::StoredGeometry g;
  g.right = 0, g.bottom = 0;
  g.adjust[0] = 100;
  g.vertices = vertices, g.guides = guides;
  const auto path = ql::pathOfGeometry(g, 7056, 4233);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->w, 7056);
  EXPECT_EQ(path->h, 4233);
  EXPECT_EQ(path->d, "M 0 0 L 3528 3628 L 3628 -1");  // no segments: one line through the points
}

TEST(ShapeGeometry, NothingToDrawWithoutVertices) {
  ql::StoredGeometry g;
  EXPECT_FALSE(ql::pathOfGeometry(g, 10, 10));
  const Bytes truncated = {5, 0, 5, 0, 8, 0, 1, 2};  // says five points, holds none
  g.vertices = truncated;
  EXPECT_FALSE(ql::pathOfGeometry(g, 10, 10));
}

TEST(ShapeGeometry, ArraySizeCountsTheHeaderWhenTheFileLeavesItOut) {
  const Bytes vertices = array(0xFFF0, {1, 2, 3, 4}, 2);
  EXPECT_EQ(ql::arrayPropertySize(vertices, 8), 14u);   // 2 × 4 bytes stated: the header is added
  EXPECT_EQ(ql::arrayPropertySize(vertices, 14), 14u);  // stated whole
  EXPECT_EQ(ql::arrayPropertySize({}, 3), 3u);
}

}  // namespace
