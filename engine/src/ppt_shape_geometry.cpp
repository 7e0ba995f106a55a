/*
 * Turns a shape's stored geometry into path text. arrayOf reads the 6-byte header of each stored
 * array. Evaluator computes the guide formulas in order, so a guide can use earlier ones, and
 * resolves vertex coordinates that name guides. pathOfGeometry then walks the segment codes,
 * taking points from the vertex list in order, and writes M, L, C, Q and Z commands through
 * PathText, with arcs broken into short lines. Points are shifted so the left-top corner of the
 * geometry box is the origin.
 */
#include "ql/ppt_shape_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ql/le_reader.hpp"

namespace ql {
namespace {

// These caps bound time and memory whatever counts the data states.
constexpr std::size_t kMaxGuides = 128;
constexpr std::size_t kMaxPoints = 1 << 14;
// Angles are fixed point with 16 fractional bits: 90 degrees is stored as 90 * 65536 = 5898240.
constexpr double kFixedDegrees = 65536.0;

struct Array {
  std::span<const std::uint8_t> data;
  std::size_t count = 0, size = 0;  // elements and bytes per element
};

// The header holds the element count at 0 and the element size at 4 (0xFFF0 meaning 4 bytes), with
// data from 6. The count is cut to what the bytes can hold: 10 stated 8-byte elements in 46 bytes
// give (46 - 6) / 8 = 5.
Array arrayOf(std::span<const std::uint8_t> data) {
  const LeReader r{data};
  if (data.size() < 6) return {};
  const std::uint16_t stated = r.u16(4);
  const std::size_t size = stated == 0xFFF0 ? 4 : stated;
  if (size == 0) return {};
  const std::size_t count = std::min<std::size_t>(r.u16(0), (data.size() - 6) / size);
  return {data.subspan(6), count, size};
}

double radians(double fixedDegrees) { return fixedDegrees / kFixedDegrees * std::numbers::pi / 180.0; }

struct Evaluator {
  const StoredGeometry& g;
  double w, h;
  std::vector<double> guides;

  // A guide's parameter: a constant, or (its flag set) a value the shape names.
  double special(std::uint16_t v) const {
    // 0x0400 + i names guide i. A guide not yet computed, including the current one, reads as 0.
    if (v >= 0x0400 && v < 0x0400 + kMaxGuides) return v - 0x0400u < guides.size() ? guides[v - 0x0400] : 0.0;
    // These are the ten adjust values, under the same ids the property reader stores them by.
    if (v >= 0x0147 && v <= 0x0150) return g.adjust[v - 0x0147];
    switch (v) {
      case 0x0140: return g.left;
      case 0x0141: return g.top;
      case 0x0142: return g.left + w;
      case 0x0143: return g.top + h;
      case 0x04FC: return w;
      case 0x04FD: return h;
      case 0x04FE: return w / 2;
      case 0x04FF: return h / 2;
      default: return 0.0;  // line widths in pixels and the like: nothing to scale here
    }
  }

  void evaluate() {
    const Array a = arrayOf(g.guides);
    // Each guide is 8 bytes: a flags word, then three 16-bit parameters.
    if (a.size != 8) return;
    const LeReader r{a.data};
    const std::size_t count = std::min(a.count, kMaxGuides);
    guides.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = 8 * i;
      const std::uint16_t flags = r.u16(at);
      double p[3];
      for (int k = 0; k < 3; ++k) {
        const std::uint16_t raw = r.u16(at + 2 + 2 * static_cast<std::size_t>(k));
        // Flag bits 0x2000, 0x4000 and 0x8000 make parameters 0, 1 and 2 special. Otherwise the
        // raw word is a signed constant, so 0xFFFF is -1.
        p[k] = (flags & (0x2000 << k)) ? special(raw) : static_cast<double>(static_cast<std::int16_t>(raw));
      }
      // The low 13 flag bits choose the formula.
      guides.push_back(operate(flags & 0x1FFF, p[0], p[1], p[2]));
    }
  }

  // Unknown operations give 0, and so does division by zero. An infinite or NaN result is replaced
  // by 0, so later guides never see a non-finite value.
  static double operate(int op, double a, double b, double c) {
    double v = 0;
    switch (op) {
      case 0: v = a + b - c; break;
      case 1: v = c != 0 ? a * b / c : 0; break;
      case 2: v = (a + b) / 2; break;
      case 3: v = std::abs(a); break;
      case 4: v = std::min(a, b); break;
      case 5: v = std::max(a, b); break;
      case 6: v = a > 0 ? b : c; break;
      case 7: v = std::sqrt(a * a + b * b + c * c); break;
      case 8: v = std::atan2(b, a) * 180.0 / std::numbers::pi * kFixedDegrees; break;
      case 9: v = a * std::sin(radians(b)); break;
      case 10: v = a * std::cos(radians(b)); break;
      case 11: v = a * std::cos(std::atan2(c, b)); break;
      case 12: v = a * std::sin(std::atan2(c, b)); break;
      case 13: v = a > 0 ? std::sqrt(a) : 0; break;
      case 14: v = a + b * kFixedDegrees - c * kFixedDegrees; break;
      case 15: {
        const double q = b != 0 ? a / b : 0;
        // A negative 1 - q*q is clamped to 0, so |a| > |b| gives 0 rather than NaN.
        v = c * std::sqrt(std::max(0.0, 1 - q * q));
        break;
      }
      case 16: v = a * std::tan(radians(b)); break;
      default: break;
    }
    return std::isfinite(v) ? v : 0.0;
  }

  // A coordinate: a number, or one with its top bit set naming a guide.
  double coordinate(std::uint32_t raw, bool wide) const {
    // The guide's value is used only when the top bit is set and the index is below the guide
    // count; otherwise the raw value is read as signed. For example, narrow 0x8002 gives guide 2
    // when three guides exist, and -32766 when only two do.
    const std::uint32_t top = wide ? 0x80000000u : 0x8000u;
    const std::uint32_t index = raw & (top - 1);
    if ((raw & top) && index < guides.size()) return guides[index];
    return wide ? static_cast<double>(static_cast<std::int32_t>(raw)) : static_cast<double>(static_cast<std::int16_t>(raw));
  }
};

// Builds the path string. Each value is clamped to plus or minus 1e9 and rounded to a whole
// number.
class PathText {
 public:
  void command(char op, std::initializer_list<double> values) {
    if (!d_.empty()) d_.push_back(' ');
    d_.push_back(op);
    for (const double v : values) {
      d_.push_back(' ');
      d_ += std::to_string(static_cast<long long>(std::llround(std::clamp(v, -1e9, 1e9))));
    }
  }
  std::string take() { return std::move(d_); }

 private:
  std::string d_;
};

// An arc of the ellipse in the box (x1, y1)-(x2, y2) from the direction of one
// point to the direction of another, as short lines.
void arc(PathText& out, bool join, double x1, double y1, double x2, double y2, double sx, double sy, double ex, double ey,
         bool clockwise) {
  // abs makes the order of the box corners irrelevant. The start and end points fix only
  // directions, not radii.
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::abs(x2 - x1) / 2, ry = std::abs(y2 - y1) / 2;
  double a0 = std::atan2(sy - cy, sx - cx), a1 = std::atan2(ey - cy, ex - cx);
  // The end angle moves by whole turns until it lies past the start in the sweep direction, so
  // equal directions give a full turn.
  if (clockwise) {
    while (a1 <= a0) a1 += 2 * std::numbers::pi;
  } else {
    while (a1 >= a0) a1 -= 2 * std::numbers::pi;
  }
  // The arc takes about one step per pi/32 (5.625 degrees), at least 2: a quarter turn of pi/2
  // gives 16 steps.
  const int steps = std::max(2, static_cast<int>(std::abs(a1 - a0) / (std::numbers::pi / 32)));
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    // With join set, the arc continues the open subpath with a line instead of a move.
    out.command(i == 0 && !join ? 'M' : 'L', {cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

}  // namespace

// If count * size equals the stated length, the stated length left out the 6-byte header, so 6 is
// added: 10 points of 4 bytes stated as 40 give 46. Otherwise the stated length stands.
std::uint64_t arrayPropertySize(std::span<const std::uint8_t> data, std::uint32_t stated) {
  const LeReader r{data};
  if (data.size() < 6) return stated;
  const std::uint16_t size = r.u16(4) == 0xFFF0 ? 4 : r.u16(4);
  return std::uint64_t{r.u16(0)} * size == stated ? std::uint64_t{stated} + 6 : stated;
}

std::optional<ShapePath> pathOfGeometry(const StoredGeometry& geometry, double logicalW, double logicalH) {
  const Array vertices = arrayOf(geometry.vertices);
  if (vertices.count == 0 || (vertices.size != 4 && vertices.size != 8)) return std::nullopt;
  ShapePath path;
  path.w = geometry.right - geometry.left, path.h = geometry.bottom - geometry.top;
  // An empty or inverted box falls back to the logical size; the next check also rejects NaN.
  if (path.w <= 0 || path.h <= 0) path.w = logicalW, path.h = logicalH;
  if (!(path.w > 0 && path.h > 0)) return std::nullopt;
  Evaluator ev{geometry, path.w, path.h, {}};
  ev.evaluate();

  const bool wide = vertices.size == 8;
  const LeReader vr{vertices.data};
  std::vector<std::pair<double, double>> points;
  const std::size_t count = std::min(vertices.count, kMaxPoints);
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * vertices.size;
    const std::uint32_t x = wide ? vr.u32(at) : vr.u16(at), y = wide ? vr.u32(at + 4) : vr.u16(at + 2);
    points.emplace_back(ev.coordinate(x, wide) - geometry.left, ev.coordinate(y, wide) - geometry.top);
  }

  PathText out;
  std::size_t next = 0;
  bool open = false;  // a subpath has begun
  // take returns the next n points and advances, or returns null without advancing when fewer than
  // n remain.
  const auto take = [&](std::size_t n) -> const std::pair<double, double>* {
    if (next + n > points.size()) return nullptr;
    const auto* p = &points[next];
    next += n;
    return p;
  };
  const Array segments = arrayOf(geometry.segments);
  // Without a usable segment array, the points are joined as one open polyline.
  if (segments.size != 2 || segments.count == 0) {
    for (std::size_t i = 0; i < points.size(); ++i) out.command(i == 0 ? 'M' : 'L', {points[i].first, points[i].second});
    path.d = out.take();
    return path;
  }
  const LeReader sr{segments.data};
  for (std::size_t s = 0; s < segments.count; ++s) {
    const std::uint16_t code = sr.u16(2 * s);
    // The top 3 bits give the segment type and the low 13 bits a repeat count, with 0 read as 1.
    const int type = code >> 13;
    const std::size_t n = std::max<std::size_t>(1, code & 0x1FFF);
    if (type == 0 || type == 1) {  // lines, cubic curves
      for (std::size_t k = 0; k < n; ++k) {
        const auto* p = take(type == 0 ? 1 : 3);
        if (p == nullptr) break;
        // The first point of a new subpath becomes its move. A line point stops there, while a
        // curve still draws from it using all three points.
        if (!open) {
          out.command('M', {p[0].first, p[0].second});
          open = true;
          if (type == 0) continue;
        }
        if (type == 0) out.command('L', {p[0].first, p[0].second});
        else out.command('C', {p[0].first, p[0].second, p[1].first, p[1].second, p[2].first, p[2].second});
      }
    } else if (type == 2) {
      if (const auto* p = take(1)) out.command('M', {p[0].first, p[0].second}), open = true;
    } else if (type == 3) {
      if (open) out.command('Z', {});
      open = false;
    } else if (type == 4) {
      open = false;
    } else if (type == 5) {
      // An escape carries a 5-bit kind in bits 8-12 and a repeat count in the low 8 bits.
      const int escape = (code >> 8) & 0x1F;
      const std::size_t times = code & 0xFF;
      for (std::size_t k = 0; k < times; ++k) {
        if (escape >= 3 && escape <= 6) {  // arcs: a box, a start and an end direction
          const auto* p = take(4);
          if (p == nullptr) break;
          // Escapes 3 and 5 continue the open subpath, while 4 and 6 start a new one; 5 and 6
          // sweep clockwise.
          const bool join = open && (escape == 3 || escape == 5);
          arc(out, join, p[0].first, p[0].second, p[1].first, p[1].second, p[2].first, p[2].second, p[3].first,
              p[3].second, escape >= 5);
          open = true;
        } else if (escape == 7 || escape == 8) {  // quarter ellipses to a point
          const auto* p = take(1);
          if (p == nullptr) break;
          out.command(open ? 'L' : 'M', {p[0].first, p[0].second});
          open = true;
        } else if (escape == 9) {  // a quadratic curve
          const auto* p = take(2);
          if (p == nullptr) break;
          // Without an open subpath, the curve only moves to its end point.
          if (open) out.command('Q', {p[0].first, p[0].second, p[1].first, p[1].second});
          else out.command('M', {p[1].first, p[1].second});
          open = true;
        } else if (escape == 1 || escape == 2) {  // ellipse by centre, size and angles: stepped over
          if (take(3) == nullptr) break;
        }
      }
    }
  }
  path.d = out.take();
  if (path.d.empty()) return std::nullopt;
  return path;
}

}  // namespace ql
