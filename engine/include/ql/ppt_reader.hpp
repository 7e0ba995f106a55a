#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

struct PptRecord {
  std::uint64_t off = 0;
  std::uint8_t ver = 0;
  std::uint16_t type = 0;
  std::uint32_t len = 0;
  std::uint64_t body = 0;
};

struct PptContent {
  std::uint64_t W = 0;  // EMU
  std::uint64_t H = 0;
  std::vector<std::vector<std::u16string>> slides;
  bool operator==(const PptContent&) const = default;
};

// The records laid end to end in [start, end), not entering containers; stops
// at the first record that runs past `end`.
std::vector<PptRecord> readRecords(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t end);

// A text atom (RT_TextCharsAtom or RT_TextBytesAtom) of the slide list, where
// PowerPoint keeps the texts of a slide's placeholders.
struct TextAtom {
  std::uint64_t body = 0;
  std::uint32_t len = 0;
  std::uint16_t type = 0;  // 0: its group holds no text atom
};

// Adds the lines of every text atom in [start, end), depth first, to `lines`.
// An RT_OutlineTextRefAtom adds, in its place, the lines of the entry of
// `outline` it names (the slide's groups in the slide list); each entry is
// given once, so references cannot multiply a text.
void collectSlideText(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t end, int level,
                      std::vector<std::u16string>& lines, std::span<std::optional<TextAtom>> outline = {});

std::vector<std::u16string> splitSlideText(std::u16string_view text);

// A PowerPoint 97-2003 binary presentation as slide size and text. Throws ReadError.
PptContent readPpt(std::span<const std::uint8_t> bytes);

}  // namespace ql
