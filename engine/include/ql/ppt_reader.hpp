#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ql/ppt_drawing.hpp"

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
  // Parallel to `slides`: the lines of each slide's notes page (empty without notes).
  std::vector<std::vector<std::u16string>> notes;
  // The edit chain or the document record was unusable: the slides were found
  // by scanning the stream, and may miss some or keep deleted ones.
  bool recovered = false;
  // Parallel to `slides` when the presentation was read through its edit chain
  // (empty in recovery mode): each slide's drawing, and the pictures its shapes name.
  std::vector<SlideDrawing> drawings;
  std::vector<DrawnPicture> pictures;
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
  std::uint64_t style = 0;     // body of the RT_StyleTextPropAtom that follows it, if any
  std::uint32_t styleLen = 0;
};

// Adds the lines of every text atom in [start, end), depth first, to `lines`.
// An RT_OutlineTextRefAtom adds, in its place, the lines of the entry of
// `outline` it names (the slide's groups in the slide list); each entry is
// given once, so references cannot multiply a text.
void collectSlideText(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t end, int level,
                      std::vector<std::u16string>& lines, std::span<std::optional<TextAtom>> outline = {});

std::vector<std::u16string> splitSlideText(std::u16string_view text);

// The lines of one text atom's body.
std::vector<std::u16string> textAtomLines(std::span<const std::uint8_t> stream, const TextAtom& atom);

// Damaged presentations: the slides found by scanning the whole stream for
// slide containers and their text atoms, in stream order, stepping over
// damaged records byte by byte until a known record starts again.
std::vector<std::vector<std::u16string>> scanForSlides(std::span<const std::uint8_t> stream);

// A PowerPoint 97-2003 binary presentation as slide size and text. Throws ReadError.
PptContent readPpt(std::span<const std::uint8_t> bytes);

}  // namespace ql
