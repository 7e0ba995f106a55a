/*
 * Reads a page's drawing records into a SlideDrawing: positioned shapes with fill, line, picture,
 * rotation, path and styled paragraphs, plus the background colour. readDrawing first takes the
 * page's colour scheme, then walks each drawing's groups and loose shapes through Walker. Group
 * recursion carries a Transform from a group's child coordinates to EMU, built from the group's
 * first shape. For each shape, properties decodes its option table, textOf finds its text and
 * style atoms, and paragraphs and applyStyles split and style that text. PictureStore maps picture
 * ids to stream offsets once, then decodes each picture at most once and caches its index in the
 * caller's picture list.
 */
#include "ql/ppt_slide_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ql/le_reader.hpp"
#include "ql/text_codec.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kSlideAtom = 1007;
constexpr std::uint16_t kPPDrawing = 0x040C, kPPDrawingGroup = 0x040B;
constexpr std::uint16_t kColorScheme = 0x07F0;
constexpr std::uint16_t kDgg = 0xF000, kBStore = 0xF001, kDg = 0xF002, kSpgr = 0xF003, kSp = 0xF004, kFbse = 0xF007;
constexpr std::uint16_t kFspgr = 0xF009, kFsp = 0xF00A, kFopt = 0xF00B, kClientTextbox = 0xF00D;
constexpr std::uint16_t kChildAnchor = 0xF00F, kClientAnchor = 0xF010, kClientData = 0xF011;
constexpr std::uint16_t kPlaceholderAtom = 0x0BC3;
constexpr std::uint16_t kTextHeaderAtom = 0x0F9F, kTextCharsAtom = 0x0FA0, kTextBytesAtom = 0x0FA8;
constexpr std::uint16_t kStyleTextPropAtom = 0x0FA1, kOutlineTextRefAtom = 0x0F9E;
constexpr std::uint32_t kFspBackground = 0x400, kFspGroup = 0x1;
constexpr int kMaxDepth = 16;
// An anchor of 576 units thus becomes 576 * 1587 = 914112 EMU.
constexpr std::int64_t kEmuPerMasterUnit = 1587;  // 12700 / 8, rounded: anchors are small numbers

// The default transform maps master units straight to EMU with no offset; it applies to top-level
// shapes.
struct Transform {
  // Child coordinates to EMU: emu = offset + (value - origin) * scale.
  double ox = 0, oy = 0, sx = kEmuPerMasterUnit, sy = kEmuPerMasterUnit, originX = 0, originY = 0;
  double x(double v) const { return ox + (v - originX) * sx; }
  double y(double v) const { return oy + (v - originY) * sy; }
};

// Holds the state of one page walk: a reader over the whole stream, outline entries for text
// references, the scheme colours, whether placeholders are skipped, and the drawing being filled.
struct Walker {
  const DrawingInput& in;
  LeReader r;
  std::span<std::optional<TextAtom>> outline;
  bool skipPlaceholders;
  // These defaults stand until readDrawing copies in the page's scheme.
  std::array<std::uint32_t, 8> scheme{0xFFFFFF, 0x000000, 0x808080, 0x000000, 0xBBE0E3, 0x333399, 0x009999, 0x99CC00};
  SlideDrawing& drawing;

  // Stored colours are red in the low byte, green next and blue third, with a flag byte on top;
  // the result is 0xRRGGBB, so 0x000000FF gives 0xFF0000. A scheme index is taken modulo 8.
  std::optional<std::uint32_t> color(std::uint32_t ref) const {
    const std::uint8_t flags = static_cast<std::uint8_t>(ref >> 24);
    if (flags & 0x08) return scheme[(ref & 0xFF) % 8];  // an entry of the colour scheme
    if (flags & 0x10) return std::nullopt;               // a system colour: left to the viewer
    return ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
  }

  // An empty optional means the shape did not state that property. The insets default to 91440 and
  // 45720 EMU.
  struct Properties {
    std::optional<std::uint32_t> fillColor, lineColor, pib;
    std::optional<bool> filled, lined;
    std::int64_t lineWidth = 0;
    std::uint8_t lineStart = 0, lineEnd = 0;
    std::array<std::int32_t, 4> crop{};
    std::int32_t rotation = 0;
    std::uint8_t dash = 0, textAnchor = 0;
    std::array<std::int32_t, 4> insets{91440, 45720, 91440, 45720};
    StoredGeometry geometry;
    bool adjusted = false;
  };

  // Complex properties keep their data after the fixed part, in property order.
  static bool isArrayProperty(std::uint16_t id) { return (id >= 0x0145 && id <= 0x0146) || (id >= 0x0151 && id <= 0x0157); }

  Properties properties(const PptRecord& fopt) const {
    Properties p;
    // The property count is the record header's instance, in its upper 12 bits.
    const std::uint32_t count = r.u16(fopt.off) >> 4;
    const std::uint64_t end = fopt.body + fopt.len;
    // Each fixed entry is 6 bytes (a 14-bit id with flag bits, then a 32-bit value). Complex data
    // starts right after all the entries, in entry order.
    std::uint64_t complexAt = fopt.body + 6 * std::uint64_t{count};
    // The loop also stops when an entry would run past the record's length.
    for (std::uint32_t i = 0; i < count && 6 * std::uint64_t{i} + 6 <= fopt.len; ++i) {
      const std::uint64_t at = fopt.body + 6 * std::uint64_t{i};
      const std::uint16_t id = r.u16(at) & 0x3FFF;
      const std::uint32_t value = r.u32(at + 2);
      // Bit 0x8000 marks a complex property, whose value is the byte size of its data.
      if (r.u16(at) & 0x8000) {
        // Once the complex data is used up, further complex entries are skipped, but fixed entries
        // are still read.
        if (complexAt >= end) continue;
        const auto data = in.stream.subspan(static_cast<std::size_t>(complexAt), static_cast<std::size_t>(end - complexAt));
        // For arrays, arrayPropertySize corrects a stated size that left out the array header. Any
        // size is clamped to the bytes remaining in the record.
        const std::uint64_t size = std::min<std::uint64_t>(isArrayProperty(id) ? arrayPropertySize(data, value) : value, data.size());
        const auto mine = data.first(static_cast<std::size_t>(size));
        if (id == 0x0145) p.geometry.vertices = mine;
        if (id == 0x0146) p.geometry.segments = mine;
        if (id == 0x0156) p.geometry.guides = mine;
        // complexAt advances even for ids that are not kept, so later complex data stays aligned.
        complexAt += size;
        continue;
      }
      switch (id) {
        case 0x0004: p.rotation = static_cast<std::int32_t>(value); break;
        case 0x0081: case 0x0082: case 0x0083: case 0x0084:
          // Insets are capped at 2^30.
          p.insets[id - 0x0081] = static_cast<std::int32_t>(std::min<std::uint32_t>(value, 1u << 30));
          break;
        case 0x0087: p.textAnchor = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 9)); break;
        case 0x0140: p.geometry.left = static_cast<std::int32_t>(value); break;
        case 0x0141: p.geometry.top = static_cast<std::int32_t>(value); break;
        case 0x0142: p.geometry.right = static_cast<std::int32_t>(value); break;
        case 0x0143: p.geometry.bottom = static_cast<std::int32_t>(value); break;
        case 0x0147: case 0x0148: case 0x0149: case 0x014A: case 0x014B:
        case 0x014C: case 0x014D: case 0x014E: case 0x014F: case 0x0150:
          p.geometry.adjust[id - 0x0147] = static_cast<std::int32_t>(value);
          // Only the first adjust value reaches the shape; adjusted records that it was stated.
          if (id == 0x0147) p.adjusted = true;
          break;
        case 0x01CE: p.dash = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 10)); break;
        case 0x0104: p.pib = value; break;
        case 0x0181: p.fillColor = value; break;
        case 0x01C0: p.lineColor = value; break;
        case 0x01CB: p.lineWidth = value; break;
        case 0x01D0: p.lineStart = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 5)); break;
        case 0x01D1: p.lineEnd = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 5)); break;
        case 0x0100: case 0x0101: case 0x0102: case 0x0103: p.crop[id - 0x0100] = static_cast<std::int32_t>(value); break;
        case 0x01BF:
          // Bit 0x100000 says the fill bit 0x10 is given explicitly: 0x00100010 sets filled true,
          // and 0x00100000 sets it false. Without that bit, filled stays unset.
          if (value & 0x100000) p.filled = (value & 0x10) != 0;
          break;
        case 0x01FF:
          // The same scheme applies to lines: 0x80000 says the line bit 0x08 is given explicitly.
          if (value & 0x80000) p.lined = (value & 0x08) != 0;
          break;
        default: break;
      }
    }
    return p;
  }

  // The paragraphs of a text and the look of each one's first run, from the
  // style atom that follows the text (paragraph runs, then character runs).
  std::vector<DrawnParagraph> paragraphs(const TextAtom& atom) const {
    // The text is decoded as UTF-16LE for a chars atom and as Windows-1252 otherwise.
    std::u16string text;
    const auto body = in.stream.subspan(static_cast<std::size_t>(atom.body), atom.len);
    if (atom.type == kTextCharsAtom) {
      appendUtf16Le(body, text);
    } else {
      appendWindows1252(body, text);
    }
    std::vector<DrawnParagraph> out;
    std::vector<std::size_t> starts;
    std::size_t start = 0;
    // Every '\r' ends a paragraph, even an empty one, and i == size flushes the last, so paragraph
    // indexes stay aligned with character positions.
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != u'\r') continue;
      std::u16string piece;
      for (std::size_t k = start; k < i; ++k) {
        const char16_t c = text[k];
        // A vertical tab becomes a space, other control characters except tab are dropped, and a
        // non-breaking space becomes a space.
        if (c == 0x0B) piece.push_back(u' ');
        else if (c >= 0x20 || c == 0x09) piece.push_back(c == 0xA0 ? u' ' : c);
      }
      DrawnParagraph paragraph;
      paragraph.text = trim(piece);
      out.push_back(std::move(paragraph));
      // starts records where each paragraph begins in the text; applyStyles matches runs against
      // these positions.
      starts.push_back(start);
      start = i + 1;
    }
    // The runs cover the text and one more character, as PowerPoint writes
    // them; other writers stop at the text's end.
    if (atom.styleLen > 0) applyStyles(atom, text.size(), starts, out);
    // Empty paragraphs are dropped only after styling, so run counts still refer to the original
    // positions.
    std::vector<DrawnParagraph> kept;
    for (auto& p : out)
      if (!p.text.empty()) kept.push_back(std::move(p));
    return kept;
  }

  void applyStyles(const TextAtom& atom, std::size_t chars, const std::vector<std::size_t>& starts,
                   std::vector<DrawnParagraph>& out) const {
    // The style atom holds paragraph runs, then character runs. Each run starts with a character
    // count, and a mask says which fields follow.
    std::uint64_t pos = atom.style;
    const std::uint64_t end = atom.style + atom.styleLen;
    // A run styles each paragraph whose start falls inside it. For example, a run from 0 covering
    // 12 characters styles paragraphs starting at 0 and 5, but not one starting at 12.
    auto forRunsFrom = [&](std::size_t from, std::size_t count, auto apply) {
      for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i] >= from && starts[i] < from + count) apply(out[i]);
    };
    // Paragraph runs.
    for (std::size_t covered = 0; covered < chars && pos + 10 <= end;) {
      // A paragraph run header is 10 bytes: a count, two bytes not read here, and the masks at +6.
      const std::uint32_t count = r.u32(pos);
      const std::uint32_t masks = r.u32(pos + 6);
      pos += 10;
      // Every set mask bit skips the size of the field it announces, so later fields are read at
      // the right offset even when unused.
      if (masks & 0x0F) pos += 2;   // bullet flags
      if (masks & 0x80) pos += 2;   // bullet character
      if (masks & 0x10) pos += 2;   // bullet font
      if (masks & 0x40) pos += 2;   // bullet size
      if (masks & 0x20) pos += 4;   // bullet colour
      if (masks & 0x800) {
        const std::uint16_t align = r.u16(pos);
        // Alignment values 1, 2 and 3 give centre, right and justify; any other value gives left.
        const char a = align == 1 ? 'c' : align == 2 ? 'r' : align == 3 ? 'j' : 'l';
        forRunsFrom(covered, count, [&](DrawnParagraph& p) { p.align = a; });
        pos += 2;
      }
      for (const std::uint32_t bit : {0x1000u, 0x2000u, 0x4000u, 0x100u, 0x400u, 0x8000u})
        if (masks & bit) pos += 2;
      // Tab stops are a 16-bit count followed by 4 bytes each.
      if (masks & 0x100000) pos += 2 + 4 * std::uint64_t{r.u16(pos)};  // tab stops
      if (masks & 0x10000) pos += 2;
      if (masks & 0xE0000) pos += 2;
      if (masks & 0x200000) pos += 2;
      // A zero count cannot advance the coverage, so the run list ends there.
      if (count == 0) break;
      covered += count;
    }
    // Character runs.
    for (std::size_t covered = 0; covered < chars && pos + 8 <= end;) {
      // A character run header is 8 bytes: a count, then the masks.
      const std::uint32_t count = r.u32(pos);
      const std::uint32_t masks = r.u32(pos + 4);
      pos += 8;
      std::uint16_t style = 0;
      // Any of the low 16 mask bits means a 16-bit style-flags word follows.
      if (masks & 0xFFFF) {
        style = r.u16(pos);
        pos += 2;
      }
      for (const std::uint32_t bit : {0x10000u, 0x200000u, 0x400000u, 0x800000u})
        if (masks & bit) pos += 2;
      std::uint32_t size = 0;
      // Only sizes from 1 to 3999 are applied to the paragraph.
      if (masks & 0x20000) {
        size = r.u16(pos);
        pos += 2;
      }
      std::optional<std::uint32_t> colour;
      if (masks & 0x40000) {
        const std::uint32_t c = r.u32(pos);
        // A top byte of 0xFE means an explicit colour, reordered like color(); any other top byte
        // indexes the scheme modulo 8.
        colour = (c >> 24) == 0xFE ? std::optional(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF))
                                   : std::optional(scheme[(c >> 24) % 8]);
        pos += 4;
      }
      if (masks & 0x80000) pos += 2;
      forRunsFrom(covered, count, [&](DrawnParagraph& p) {
        // Bold, italic and underline change only when their mask bit is set, so unstated ones keep
        // earlier values.
        if (masks & 0x01) p.bold = style & 0x01;
        if (masks & 0x02) p.italic = style & 0x02;
        if (masks & 0x04) p.underline = style & 0x04;
        if (size > 0 && size < 4000) p.size = size;
        if (colour) p.color = colour;
      });
      if (count == 0) break;
      covered += count;
    }
  }

  // Child records are gathered first, in any order, and only then applied. A later record of the
  // same kind overwrites an earlier one.
  void shape(const PptRecord& sp, const Transform& t, int depth) {
    const auto children = readRecords(in.stream, sp.body, sp.body + sp.len);
    DrawnShape out;
    std::uint32_t flags = 0;
    bool anchored = false, isPlaceholder = false;
    std::optional<TextAtom> text;
    std::optional<Properties> props;
    for (const PptRecord& c : children) {
      if (c.type == kFsp && c.len >= 8) {
        // The shape type is the header's instance; the shape flags sit at body + 4.
        out.type = static_cast<std::uint16_t>(r.u16(c.off) >> 4);
        flags = r.u32(c.body + 4);
      } else if (c.type == kFopt) {
        props = properties(c);
      } else if (c.type == kClientAnchor && c.len >= 8) {
        std::int64_t top, left, right, bottom;
        // A 16-byte anchor holds four signed 32-bit values (top, left, right, bottom); an 8-byte
        // one holds signed 16-bit values. Left 100 and right 300 give cx = 200 * 1587 = 317400
        // EMU.
        if (c.len >= 16) {
          top = static_cast<std::int32_t>(r.u32(c.body)), left = static_cast<std::int32_t>(r.u32(c.body + 4));
          right = static_cast<std::int32_t>(r.u32(c.body + 8)), bottom = static_cast<std::int32_t>(r.u32(c.body + 12));
        } else {
          top = static_cast<std::int16_t>(r.u16(c.body)), left = static_cast<std::int16_t>(r.u16(c.body + 2));
          right = static_cast<std::int16_t>(r.u16(c.body + 4)), bottom = static_cast<std::int16_t>(r.u16(c.body + 6));
        }
        out.x = left * kEmuPerMasterUnit, out.y = top * kEmuPerMasterUnit;
        out.cx = (right - left) * kEmuPerMasterUnit, out.cy = (bottom - top) * kEmuPerMasterUnit;
        anchored = true;
      } else if (c.type == kChildAnchor && c.len >= 16) {
        const double left = static_cast<std::int32_t>(r.u32(c.body)), top = static_cast<std::int32_t>(r.u32(c.body + 4));
        const double right = static_cast<std::int32_t>(r.u32(c.body + 8)),
                     bottom = static_cast<std::int32_t>(r.u32(c.body + 12));
        // Child anchors are in the enclosing group's coordinates and go through the group
        // transform.
        out.x = static_cast<std::int64_t>(t.x(left)), out.y = static_cast<std::int64_t>(t.y(top));
        out.cx = static_cast<std::int64_t>((right - left) * t.sx), out.cy = static_cast<std::int64_t>((bottom - top) * t.sy);
        anchored = true;
      } else if (c.type == kClientData) {
        for (const PptRecord& d : readRecords(in.stream, c.body, c.body + c.len)) {
          if (d.type != kPlaceholderAtom || d.len < 5) continue;
          isPlaceholder = true;
          const std::uint8_t kind = r.u8(d.body + 4);
          // The placeholder kind is the byte at offset 4. Kinds 1, 13, 15 and 17 are marked 't'
          // and all others 'b'.
          out.placeholder = (kind == 1 || kind == 13 || kind == 15 || kind == 17) ? 't' : 'b';
        }
      } else if (c.type == kClientTextbox) {
        text = textOf(c);
      }
    }
    if (flags & kFspBackground) {
      // The background shape only sets the page background (filled unless stated otherwise) and is
      // never added to shapes.
      if (props && props->fillColor && props->filled.value_or(true)) drawing.background = color(*props->fillColor);
      return;
    }
    // Shapes without any anchor are dropped, as are placeholders when skipping them.
    if (!anchored || (skipPlaceholders && isPlaceholder)) return;
    if (props) {
      if (props->fillColor && props->filled.value_or(true)) out.fill = color(*props->fillColor);
      // A line is drawn when lined says so or, if lined is unstated, whenever a line colour is
      // given.
      if (props->lined.value_or(props->lineColor.has_value()) && props->lineColor) out.line = color(*props->lineColor);
      out.lineWidth = props->lineWidth, out.lineStart = props->lineStart, out.lineEnd = props->lineEnd;
      out.crop = props->crop;
      if (props->adjusted) out.adjust = props->geometry.adjust[0];
      out.rotation = props->rotation, out.dash = props->dash, out.textAnchor = props->textAnchor, out.insets = props->insets;
      // Pictures are resolved only when both the store and the output list are present.
      if (props->pib && in.pictures != nullptr && in.pictureList != nullptr)
        out.picture = in.pictures->picture(*props->pib, *in.pictureList);
    }
    if (text) out.paragraphs = paragraphs(*text);
    // Turned between 45° and 135° (or 225° and 315°), a shape is anchored by
    // its turned box: its own box has width and height swapped about the centre.
    const double turn = std::fmod(std::abs(out.rotation / 65536.0), 180.0);
    if (turn >= 45 && turn < 135) {
      const std::int64_t cx = out.x + out.cx / 2, cy = out.y + out.cy / 2;
      std::swap(out.cx, out.cy);
      out.x = cx - out.cx / 2, out.y = cy - out.cy / 2;
    }
    // Points in an empty box are in the shape's own size, in 1/100 mm.
    if (props) out.path = pathOfGeometry(props->geometry, static_cast<double>(out.cx) / 360, static_cast<double>(out.cy) / 360);
    // Bits 0x40 and 0x80 of the shape flags give horizontal and vertical flips.
    out.flipH = (flags & 0x40) != 0, out.flipV = (flags & 0x80) != 0;
    out.fromMaster = skipPlaceholders;
    (void)depth;
    drawing.shapes.push_back(std::move(out));
  }

  // The first text atom wins, and the first style atom after it attaches to it. An outline
  // reference counts only if no text came before it; it copies the entry and leaves the slot in
  // place.
  std::optional<TextAtom> textOf(const PptRecord& box) {
    std::optional<TextAtom> found;
    for (const PptRecord& c : readRecords(in.stream, box.body, box.body + box.len)) {
      if ((c.type == kTextCharsAtom || c.type == kTextBytesAtom) && !found) {
        found = TextAtom{c.body, c.len, c.type};
      } else if (c.type == kStyleTextPropAtom && found && found->styleLen == 0) {
        found->style = c.body, found->styleLen = c.len;
      } else if (c.type == kOutlineTextRefAtom && c.len >= 4 && !found) {
        const std::uint32_t index = r.u32(c.body);
        if (index < outline.size() && outline[index]) found = *outline[index];
      }
    }
    return found;
  }

  void group(const PptRecord& spgr, Transform t, int depth) {
    // Nesting past kMaxDepth is ignored.
    if (depth > kMaxDepth) return;
    bool first = true;
    for (const PptRecord& c : readRecords(in.stream, spgr.body, spgr.body + spgr.len)) {
      if (c.type == kSp) {
        // A group's first shape describes the group: its own anchor and the
        // coordinates its children are given in.
        if (first && depth > 0) t = groupTransform(c, t);
        // At depth 0 the first shape is drawn like any other and the default transform stays in
        // force.
        if (!first || depth == 0) shape(c, t, depth);
        first = false;
      } else if (c.type == kSpgr) {
        // t is passed by value, so a nested group's transform never reaches its siblings.
        group(c, t, depth + 1);
        // A nested group also ends the first-shape window, so a later shape is never read as the
        // group's descriptor.
        first = false;
      }
    }
  }

  // The group box gives the child coordinate range, and the anchor gives where it lands in EMU;
  // the scale is EMU size over child extent. A child width of 1000 on an anchor 317400 EMU wide
  // gives sx = 317.4. A degenerate box gives scale 0.
  Transform groupTransform(const PptRecord& sp, const Transform& outer) {
    double gl = 0, gt = 0, gr = 1, gb = 1;
    double x = 0, y = 0, cx = 1, cy = 1;
    for (const PptRecord& c : readRecords(in.stream, sp.body, sp.body + sp.len)) {
      if (c.type == kFspgr && c.len >= 16) {
        gl = static_cast<std::int32_t>(r.u32(c.body)), gt = static_cast<std::int32_t>(r.u32(c.body + 4));
        gr = static_cast<std::int32_t>(r.u32(c.body + 8)), gb = static_cast<std::int32_t>(r.u32(c.body + 12));
      } else if (c.type == kClientAnchor && c.len >= 8) {
        const bool wide = c.len >= 16;
        auto v = [&](int i) -> double {
          return wide ? static_cast<std::int32_t>(r.u32(c.body + 4 * i)) : static_cast<std::int16_t>(r.u16(c.body + 2 * i));
        };
        // The client anchor order is top, left, right, bottom, as in shape().
        y = v(0) * kEmuPerMasterUnit, x = v(1) * kEmuPerMasterUnit;
        cx = (v(2) - v(1)) * kEmuPerMasterUnit, cy = (v(3) - v(0)) * kEmuPerMasterUnit;
      } else if (c.type == kChildAnchor && c.len >= 16) {
        const double l = static_cast<std::int32_t>(r.u32(c.body)), tp = static_cast<std::int32_t>(r.u32(c.body + 4));
        const double rt = static_cast<std::int32_t>(r.u32(c.body + 8)), b = static_cast<std::int32_t>(r.u32(c.body + 12));
        // A nested group's child anchor goes through the outer group's transform.
        x = outer.x(l), y = outer.y(tp), cx = (rt - l) * outer.sx, cy = (b - tp) * outer.sy;
      }
    }
    Transform t;
    t.ox = x, t.oy = y, t.originX = gl, t.originY = gt;
    t.sx = gr != gl ? cx / (gr - gl) : 0;
    t.sy = gb != gt ? cy / (gb - gt) : 0;
    return t;
  }
};

}  // namespace

// Reads the first SlideAtom of at least 22 bytes: master id at +12, notes id at +16, flags at +20.
// Without one, the fields keep their defaults.
SlideAtomFields readSlideAtom(std::span<const std::uint8_t> stream, const PptRecord& slide) {
  const LeReader r{stream};
  SlideAtomFields f;
  for (const PptRecord& c : readRecords(stream, slide.body, slide.body + slide.len)) {
    if (c.type != kSlideAtom || c.len < 22) continue;
    f.masterId = r.u32(c.body + 12);
    f.notesId = r.u32(c.body + 16);
    f.flags = r.u16(c.body + 20);
    break;
  }
  return f;
}

void readDrawing(const DrawingInput& in, const PptRecord& page, std::span<std::optional<TextAtom>> outline,
                 bool skipPlaceholders, SlideDrawing& drawing) {
  Walker w{in, LeReader{in.stream}, outline, skipPlaceholders, {}, drawing};
  // The scheme is reset to the defaults before any page scheme is read.
  w.scheme = {0xFFFFFF, 0x000000, 0x808080, 0x000000, 0xBBE0E3, 0x333399, 0x009999, 0x99CC00};
  const auto children = readRecords(in.stream, page.body, page.body + page.len);
  for (const PptRecord& c : children) {
    // Only colour schemes with instance 1 and at least 32 bytes are used, and a later one
    // overwrites an earlier one.
    if (c.type != kColorScheme || c.len < 32 || (w.r.u16(c.off) >> 4) != 1) continue;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::uint32_t v = w.r.u32(c.body + 4 * i);
      w.scheme[i] = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
  }
  // Every PPDrawing and every Dg inside it is walked: groups start at depth 0, and loose shapes
  // use the default transform.
  for (const PptRecord& c : children) {
    if (c.type != kPPDrawing) continue;
    for (const PptRecord& dg : readRecords(in.stream, c.body, c.body + c.len)) {
      if (dg.type != kDg) continue;
      for (const PptRecord& part : readRecords(in.stream, dg.body, dg.body + dg.len)) {
        if (part.type == kSpgr) w.group(part, Transform{}, 0);
        if (part.type == kSp) w.shape(part, Transform{}, 0);  // the background shape
      }
    }
  }
}

// offsets_ gets one slot per BStore child, in order, so picture id n uses slot n - 1. A child that
// is not a full FBSE still takes a slot to keep the numbering aligned; its offset in the picture
// stream is at body + 28.
PictureStore::PictureStore(std::span<const std::uint8_t> stream, const std::vector<PptRecord>& documentChildren,
                           std::span<const std::uint8_t> pictures)
    : pictures_(pictures) {
  const LeReader r{stream};
  for (const PptRecord& group : documentChildren) {
    if (group.type != kPPDrawingGroup) continue;
    for (const PptRecord& dgg : readRecords(stream, group.body, group.body + group.len)) {
      if (dgg.type != kDgg) continue;
      for (const PptRecord& store : readRecords(stream, dgg.body, dgg.body + dgg.len)) {
        if (store.type != kBStore) continue;
        for (const PptRecord& fbse : readRecords(stream, store.body, store.body + store.len))
          offsets_.push_back(fbse.type == kFbse && fbse.len >= 36 ? r.u32(fbse.body + 28) : 0xFFFFFFFF);
      }
    }
  }
}

std::int32_t PictureStore::picture(std::uint32_t pib, std::vector<DrawnPicture>& out) {
  // Picture ids are 1-based: 0 or an id past the slots gives -1.
  if (pib == 0 || pib > offsets_.size()) return -1;
  // Cached indexes point into the list given on the first call, so every call must pass the same
  // list.
  if (const auto it = decoded_.find(pib); it != decoded_.end()) return it->second;
  const LeReader r{pictures_};
  const std::uint64_t off = offsets_[pib - 1];
  // The picture record at off starts with the usual header: instance, type and length.
  const std::uint16_t type = r.u16(off + 2), instance = static_cast<std::uint16_t>(r.u16(off) >> 4);
  const std::uint64_t len = r.u32(off + 4);
  DrawnPicture pic;
  std::uint64_t header = 0;
  // Bitmaps: one or two 16-byte identifiers and a tag byte before the data.
  switch (type) {
    // The listed instances carry two identifiers (16 + 16 + 1 = 33 header bytes); the others carry
    // one (16 + 1 = 17).
    case 0xF01E: pic.kind = "png"; header = instance == 0x6E1 ? 33 : 17; break;
    case 0xF01D: case 0xF02A: pic.kind = "jpeg"; header = (instance == 0x46B || instance == 0x6E3) ? 33 : 17; break;
    case 0xF01F: pic.kind = "bmp"; header = instance == 0x7A9 ? 33 : 17; break;
    // Metafiles and other kinds keep header 0, so the copy below skips them and their data stays
    // empty.
    case 0xF01A: pic.kind = "emf"; break;
    case 0xF01B: pic.kind = "wmf"; break;
    default: pic.kind = "other"; break;
  }
  // Data is copied only when the whole record lies inside the picture stream and is longer than
  // its header.
  if (header > 0 && off + 8 + len <= pictures_.size() && len > header) {
    const auto data = pictures_.subspan(static_cast<std::size_t>(off + 8 + header), static_cast<std::size_t>(len - header));
    if (pic.kind == "bmp") {
      // A DIB becomes a BMP file: a 14-byte file header pointing past the
      // bitmap header and its colour table.
      const LeReader d{data};
      const std::uint32_t headerSize = d.u32(0), bits = d.u16(14), compression = d.u32(16), used = d.u32(32);
      // The colour count is the stated used count, or else 2^bits for 8 bits or fewer: an 8-bit
      // bitmap with 0 used has 256 colours (1024 bytes).
      const std::uint64_t colours = used != 0 ? used : bits <= 8 ? (1u << bits) : 0;
      // Compression 3 with a 40-byte header adds three 4-byte colour masks.
      const std::uint64_t masks = (compression == 3 && headerSize == 40) ? 12 : 0;
      // For a 40-byte header and 256 colours, the pixels start at 14 + 40 + 0 + 1024 = 1078.
      const std::uint64_t offset = 14 + std::uint64_t{headerSize} + masks + 4 * colours;
      const std::uint64_t size = 14 + data.size();
      // The file header is "BM", the total size little-endian, four zero bytes, then the pixel
      // offset little-endian.
      pic.data = {'B', 'M'};
      for (int i = 0; i < 4; ++i) pic.data.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
      pic.data.insert(pic.data.end(), 4, 0);
      for (int i = 0; i < 4; ++i) pic.data.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
    }
    pic.data.insert(pic.data.end(), data.begin(), data.end());
  }
  // A picture with no data is still appended and cached, so each valid id maps to one index.
  out.push_back(std::move(pic));
  const auto index = static_cast<std::int32_t>(out.size() - 1);
  decoded_.emplace(pib, index);
  return index;
}

}  // namespace ql
