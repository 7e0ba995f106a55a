#pragma once
// The look of a Word document's text: character and paragraph formatting as
// the file's property modifiers (sprms) leave it, in the file's own units.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ql {

// A font or style name, read once and shared by every look that uses it, so
// copying a look (done per run and per paragraph) copies no text.
class SharedName {
 public:
  SharedName() = default;
  SharedName(std::u16string text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::u16string>(std::move(text))) {}
  SharedName(const char16_t* text) : SharedName(std::u16string(text)) {}

  bool empty() const { return !text_; }
  std::u16string_view view() const { return text_ ? std::u16string_view(*text_) : std::u16string_view{}; }
  operator std::u16string_view() const { return view(); }

  friend bool operator==(const SharedName& a, const SharedName& b) { return a.text_ == b.text_ || a.view() == b.view(); }

 private:
  std::shared_ptr<const std::u16string> text_;
};

struct CharFormat {
  SharedName font;           // Latin face
  SharedName fontEastAsia;   // East Asian face
  std::uint16_t halfPoints = 20;
  bool bold = false;
  bool italic = false;
  bool strike = false;      // single or double
  bool caps = false;
  bool smallCaps = false;
  bool hidden = false;
  std::uint8_t underline = 0;  // the file's underline kind: 0 none, 1 single, 3 double, …
  std::uint8_t vertAlign = 0;  // 0 baseline, 1 superscript, 2 subscript
  std::uint8_t highlight = 0;  // colour index, 0 none
  std::optional<std::uint32_t> color;  // 0xRRGGBB; none: automatic
  std::optional<std::uint32_t> shading;  // background 0xRRGGBB; none: clear
  bool operator==(const CharFormat&) const = default;
};

struct ParaFormat {
  SharedName style;        // the paragraph style's name
  std::uint8_t outline = 0;    // 1–9 for headings, 0 body text
  std::uint8_t align = 0;      // 0 left, 1 centre, 2 right, 3 justified, 4 distributed
  std::int32_t left = 0;       // twips
  std::int32_t right = 0;
  std::int32_t firstLine = 0;  // negative: hanging
  std::int32_t before = 0;
  std::int32_t after = 0;
  std::int32_t line = 240;     // with lineMultiple: 240ths of a line, else twips (negative: exactly)
  bool lineMultiple = true;
  bool pageBreakBefore = false;
  std::uint16_t ilfo = 0;      // list override (1-based), 0: none
  std::uint8_t ilvl = 0;
  bool operator==(const ParaFormat&) const = default;
};

// Font names by index, for the sprms that name a font.
using FontNames = std::function<SharedName(std::uint16_t)>;

// Visits each sprm of a property list with its operand; stops at the list's end
// or where an operand would run past it.
void forEachSprm(std::span<const std::uint8_t> grpprl,
                 const std::function<void(std::uint16_t code, std::span<const std::uint8_t> operand)>& visit);

// Applies the character sprms of `grpprl`; toggles that say "as the style" or
// "the style's opposite" read `style`.
void applyCharSprms(std::span<const std::uint8_t> grpprl, const CharFormat& style, const FontNames& fonts,
                    CharFormat& out);

// Applies the paragraph sprms of `grpprl` (the style is set by its caller).
void applyParaSprms(std::span<const std::uint8_t> grpprl, ParaFormat& out);

// 0xRRGGBB of a colour index (1–16), or nothing.
std::optional<std::uint32_t> colourOfIndex(std::uint8_t ico);

}  // namespace ql
