#pragma once
// A Word document's style sheet and font table: each style's formatting
// resolved through its base styles, and the fonts named by index.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ql/doc_formatting.hpp"

namespace ql {

// The font names of the font table; an index past its end names no font.
std::vector<std::u16string> readFontNames(std::span<const std::uint8_t> table, std::uint32_t fc, std::uint32_t lcb);

class StyleSheet {
 public:
  StyleSheet() = default;
  // fcStshf/lcbStshf from the FIB; a damaged sheet gives the styles it could read.
  StyleSheet(std::span<const std::uint8_t> table, std::uint32_t fc, std::uint32_t lcb,
             std::vector<std::u16string> fonts);

  // The look of a paragraph of style `istd` and of its text before any direct formatting.
  const ParaFormat& paragraph(std::uint16_t istd) const;
  const CharFormat& text(std::uint16_t istd) const;

  // Applies a character style (with its bases) over `out`.
  void applyCharacterStyle(std::uint16_t istd, CharFormat& out) const;

  SharedName fontName(std::uint16_t ftc) const { return ftc < fonts_.size() ? fonts_[ftc] : SharedName{}; }

 private:
  struct Style {
    std::u16string name;
    std::uint16_t sti = 0x0FFE;
    std::uint8_t kind = 0;  // 1 paragraph, 2 character, 3 table, 4 numbering
    std::uint16_t base = 0x0FFF;
    std::vector<std::uint8_t> papx, chpx;  // the style's own property lists
    ParaFormat para;  // resolved
    CharFormat text;
  };
  void resolve(std::size_t i, std::vector<std::uint8_t>& state, unsigned depth);

  std::vector<SharedName> fonts_;
  std::vector<Style> styles_;
  ParaFormat defaultPara_;
  CharFormat defaultText_;
};

}  // namespace ql
