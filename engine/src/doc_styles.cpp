/*
 * Reads a Word font table and style sheet out of a table stream and turns each style into full
 * paragraph and character formats. readFontNames yields the list of font names that StyleSheet
 * takes at construction and uses to turn font indices into names. The constructor parses every
 * style entry into its raw property bytes, then resolves all styles, so each one starts from its
 * base's resolved formats (or the sheet defaults) and adds its own properties. paragraph() and
 * text() look formats up by style index, and applyCharacterStyle layers a chain of character
 * styles onto a run's format.
 */
#include "ql/doc_styles.hpp"

#include <algorithm>

#include "ql/le_reader.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kNoStyle = 0x0FFF;
constexpr unsigned kMaxDepth = 16;  // base chains longer than any real sheet's; also stops loops
constexpr std::size_t kFontNameAt = 39;  // in a font entry, after its fixed fields

// Keeps only the text before the first comma; a name with no comma comes back whole.
std::u16string firstName(std::u16string name) {
  // Word keeps aliases after a comma: "heading 1,H1".
  const auto comma = name.find(u',');
  if (comma != std::u16string::npos) name.resize(comma);
  return name;
}

}  // namespace

// Walks the font entries from fc, clamped to the table. The header is 4 bytes, or 6 when its first
// word is 0xFFFF, and it holds the entry count. Each entry after it starts with one byte giving
// the length of the rest. Each name is read as UTF-16 from kFontNameAt bytes into the entry, up to
// a zero unit or the entry's end. An entry too short for a name still adds an empty string, so
// every entry keeps its place in the list.
std::vector<std::u16string> readFontNames(std::span<const std::uint8_t> table, std::uint32_t fc, std::uint32_t lcb) {
  std::vector<std::u16string> names;
  const LeReader r{table};
  // The range is clamped to the table, so one running past it reads only what is there; e.g.
  // fc=100 and lcb=50 in a 120-byte table end at 120.
  const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{fc} + lcb, table.size());
  if (lcb < 4 || fc >= end) return names;
  std::uint64_t pos = fc;
  std::uint32_t count = r.u16(pos);
  if (count == 0xFFFF) count = r.u16(pos += 2);  // an extended table says so first
  pos += 4;
  for (std::uint32_t i = 0; i < count && pos < end; ++i) {
    const std::uint64_t size = r.u8(pos);
    // A size that runs past the range is cut at end. pos still advances by the declared size,
    // which stops the loop once it passes end.
    const std::uint64_t entryEnd = std::min(pos + 1 + size, end);
    std::u16string name;
    for (std::uint64_t at = pos + 1 + kFontNameAt; at + 2 <= entryEnd; at += 2) {
      const char16_t c = r.u16(at);
      if (c == 0) break;
      name.push_back(c);
    }
    names.push_back(std::move(name));
    pos += 1 + size;
  }
  return names;
}

// The header is a word cbInfo at fc, then an info block holding count at +0, cbBase at +2 and the
// default font indices at +12 and +14. Entries follow the info block: each is a word of size, then
// cbBase bytes of fixed fields, the name, and the property groups.
StyleSheet::StyleSheet(std::span<const std::uint8_t> table, std::uint32_t fc, std::uint32_t lcb,
                       std::vector<std::u16string> fonts)
    : fonts_(fonts.begin(), fonts.end()) {
  const LeReader r{table};
  const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{fc} + lcb, table.size());
  if (lcb < 2 || fc >= end) return;
  const std::uint64_t info = std::uint64_t{fc} + 2;
  const std::uint16_t cbInfo = r.u16(fc), count = r.u16(info), cbBase = r.u16(info + 2);
  // The default fonts are read only when the info block is long enough to hold both indices.
  if (cbInfo >= 16) {
    defaultText_.font = fontName(r.u16(info + 12));
    defaultText_.fontEastAsia = fontName(r.u16(info + 14));
  }
  std::uint64_t pos = info + cbInfo;
  for (std::uint16_t i = 0; i < count && pos + 2 <= end; ++i) {
    const std::uint64_t size = r.u16(pos), start = pos + 2, stdEnd = std::min(start + size, end);
    // pos advances by the declared size before any check, so a bad entry skips exactly its own
    // bytes.
    pos = start + size;
    Style s;
    if (size < 10 || start + cbBase + 2 > stdEnd) {
      styles_.push_back(std::move(s));  // an empty slot keeps the indices of those after it
      continue;
    }
    // The first word's low 12 bits are the identifier. The next word holds the kind in its low 4
    // bits and the base index in its high 12. The word at +4 gives the group count in its low 4
    // bits.
    s.sti = r.u16(start) & 0x0FFF;
    s.kind = r.u16(start + 2) & 0x000F;
    s.base = r.u16(start + 2) >> 4;
    const std::size_t groups = r.u16(start + 4) & 0x000F;
    std::uint64_t at = start + cbBase;
    const std::uint16_t cch = r.u16(at);
    at += 2;
    for (std::uint16_t c = 0; c < cch && at + 2 <= stdEnd; ++c, at += 2) s.name.push_back(r.u16(at));
    at += 2;  // the name's terminator
    s.name = firstName(std::move(s.name));
    // The property groups in the order the style's kind gives them, each
    // counted, then padded to an even length.
    for (std::size_t g = 0; g < groups && at + 2 <= stdEnd; ++g) {
      const std::uint64_t cb = r.u16(at), from = at + 2, to = std::min(from + cb, stdEnd);
      at = from + cb + (cb & 1);
      const auto bytes = from < to ? table.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))
                                   : std::span<const std::uint8_t>{};
      // Where the paragraph and character properties sit depends on kind. Kind 1 has paragraph
      // then character, kind 3 has them second and third, kind 2 has only character first, and
      // kind 4 has only paragraph first.
      const bool paraGroup = (s.kind == 1 && g == 0) || (s.kind == 3 && g == 1) || (s.kind == 4 && g == 0);
      const bool charGroup = (s.kind == 1 && g == 1) || (s.kind == 2 && g == 0) || (s.kind == 3 && g == 2);
      if (paraGroup && bytes.size() >= 2) s.papx.assign(bytes.begin() + 2, bytes.end());  // after its style index
      if (charGroup) s.chpx.assign(bytes.begin(), bytes.end());
    }
    styles_.push_back(std::move(s));
  }
  // Resolution waits until every entry is read, since a style's base may come later in the table.
  std::vector<std::uint8_t> state(styles_.size(), 0);
  for (std::size_t i = 0; i < styles_.size(); ++i) resolve(i, state, 0);
}

// Resolves a style after its base: 0 not yet, 1 in progress (a loop), 2 done.
void StyleSheet::resolve(std::size_t i, std::vector<std::uint8_t>& state, unsigned depth) {
  if (state[i] != 0) return;
  state[i] = 1;
  Style& s = styles_[i];
  // The base is used only when it exists, isn't the style itself, isn't mid-resolution and the
  // chain is under kMaxDepth. E.g. with styles 1 and 2 based on each other, resolving 1 reaches 2,
  // whose base 1 is in progress; so 2 starts from the defaults and 1 builds on 2.
  const bool hasBase = s.base < styles_.size() && s.base != i && state[s.base] != 1 && depth < kMaxDepth;
  if (hasBase) resolve(s.base, state, depth + 1);
  s.para = hasBase ? styles_[s.base].para : defaultPara_;
  s.text = hasBase ? styles_[s.base].text : defaultText_;
  // The style's own name replaces the one inherited from its base.
  s.para.style = SharedName(s.name);
  // Built-in headings are styles 1–9 whatever their names say.
  if (s.sti >= 1 && s.sti <= 9) s.para.outline = static_cast<std::uint8_t>(s.sti);
  else if (!hasBase) s.para.outline = 0;
  // With a base and no heading identifier, the outline level stays the base's. The own paragraph
  // properties then go on top of the inherited ones. The character properties also receive a copy
  // of the inherited format as their reference.
  applyParaSprms(s.papx, s.para);
  const CharFormat base = s.text;
  applyCharSprms(s.chpx, base, [this](std::uint16_t f) { return fontName(f); }, s.text);
  state[i] = 2;
}

// Only paragraph styles (kind 1) answer here. Any other or out-of-range index falls back to style
// 0, and style 0, if it isn't a paragraph style, falls back to the sheet defaults. So the
// recursion goes at most one level.
const ParaFormat& StyleSheet::paragraph(std::uint16_t istd) const {
  return istd < styles_.size() && styles_[istd].kind == 1 ? styles_[istd].para : istd == 0 || styles_.empty() ? defaultPara_ : paragraph(0);
}

// Same fallback as paragraph(): a non-paragraph or unknown index gives style 0's format, else the
// defaults.
const CharFormat& StyleSheet::text(std::uint16_t istd) const {
  return istd < styles_.size() && styles_[istd].kind == 1 ? styles_[istd].text : istd == 0 || styles_.empty() ? defaultText_ : text(0);
}

void StyleSheet::applyCharacterStyle(std::uint16_t istd, CharFormat& out) const {
  // The chain from the farthest base to the style itself, bounded like resolve().
  std::vector<std::uint16_t> chain;
  // Follows base links only while they name character styles (kind 2), stopping at a repeat or
  // after kMaxDepth styles. chain lists the style itself first and its farthest base last.
  for (std::uint16_t i = istd; i < styles_.size() && styles_[i].kind == 2 && chain.size() < kMaxDepth; i = styles_[i].base) {
    if (std::find(chain.begin(), chain.end(), i) != chain.end()) break;
    chain.push_back(i);
  }
  // Every layer is applied against the format as it stood before the chain, farthest base first,
  // so the style's own properties go on last.
  const CharFormat before = out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    applyCharSprms(styles_[*it].chpx, before, [this](std::uint16_t f) { return fontName(f); }, out);
}

}  // namespace ql
