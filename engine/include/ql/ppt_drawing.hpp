#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ql/ppt_shape_geometry.hpp"

namespace ql {

// One paragraph of a shape's text with the look of its first character run.
struct DrawnParagraph {
  std::u16string text;
  char align = 'l';            // l, c, r, j
  std::uint32_t size = 0;      // points; 0: not given
  bool bold = false, italic = false, underline = false;
  std::optional<std::uint32_t> color;  // 0xRRGGBB
  bool operator==(const DrawnParagraph&) const = default;
};

struct DrawnPicture {
  std::string kind;  // png, jpeg, bmp (a DIB given its file header), emf, wmf, other
  std::vector<std::uint8_t> data;  // empty for emf, wmf and other: drawn as a labelled box
  bool operator==(const DrawnPicture&) const = default;
};

// A shape of a slide's drawing: its anchor in EMU, its OfficeArt shape type,
// fill and line colours, text and picture.
struct DrawnShape {
  std::int64_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t type = 0;  // 1 rectangle, 2 rounded rectangle, 3 ellipse, 20 line, 75 picture, 202 text box, …
  std::optional<std::uint32_t> fill, line;
  std::vector<DrawnParagraph> paragraphs;
  std::int32_t picture = -1;  // index into PptContent::pictures
  char placeholder = 0;       // t: a title placeholder, b: a body placeholder, 0: none
  bool fromMaster = false;
  std::int64_t lineWidth = 0;          // EMU; 0: not given (the viewer's default width)
  std::uint8_t lineStart = 0, lineEnd = 0;  // arrowheads: 0 none, 1 triangle, 2 stealth, 3 diamond, 4 oval, 5 open
  bool flipH = false, flipV = false;
  std::array<std::int32_t, 4> crop{};  // top, bottom, left, right: 16.16 fractions of the picture cut away
  std::int32_t rotation = 0;           // clockwise, 16.16 degrees
  std::uint8_t dash = 0;               // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 dot, 6 dash, 7 long dash, 8 dash-dot, 9 long dash-dot, 10 long dash-dot-dot
  std::uint8_t textAnchor = 0;         // 0 top, 1 middle, 2 bottom, 3–5 the same centred across, …
  std::array<std::int32_t, 4> insets{91440, 45720, 91440, 45720};  // text margins left, top, right, bottom in EMU
  std::optional<ShapePath> path;       // an outline stored as points
  std::optional<std::int32_t> adjust;  // the outline's first adjust value, when the file sets it
  bool operator==(const DrawnShape&) const = default;
};

struct SlideDrawing {
  std::optional<std::uint32_t> background;  // 0xRRGGBB
  std::vector<DrawnShape> shapes;            // in drawing order, the master's first
  bool operator==(const SlideDrawing&) const = default;
};

}  // namespace ql
