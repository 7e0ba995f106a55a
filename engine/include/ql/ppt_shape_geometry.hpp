#pragma once
// A drawing shape's outline stored as points: vertices, segment codes and the
// formulas (guides) the vertices may name, turned into a path.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ql {

struct StoredGeometry {
  std::int32_t left = 0, top = 0, right = 21600, bottom = 21600;  // the path's own box
  std::array<std::int32_t, 10> adjust{};
  std::span<const std::uint8_t> vertices, segments, guides;  // each an array with its 6-byte header
};

struct ShapePath {
  double w = 0, h = 0;  // the box the points are given in
  // M x y, L x y, C x1 y1 x2 y2 x y, Q x1 y1 x y, Z: one letter and its numbers per command, space separated.
  std::string d;
  bool operator==(const ShapePath&) const = default;
};

// The path, or nothing when there are no vertices. `logicalW`/`logicalH`: the
// box to use when the stored one is empty (the shape's size in 1/100 mm, as
// LibreOffice writes outlines it took from other formats).
std::optional<ShapePath> pathOfGeometry(const StoredGeometry& geometry, double logicalW, double logicalH);

// The size in bytes of an array property's data, given the size its property
// states: some writers state the elements' size without the 6-byte header.
std::uint64_t arrayPropertySize(std::span<const std::uint8_t> data, std::uint32_t stated);

}  // namespace ql
