#pragma once
// Reading a slide's OfficeArt drawing (used by the presentation reader).
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ql/ppt_drawing.hpp"
#include "ql/ppt_reader.hpp"

namespace ql {

// The pictures of a presentation: the blip store's entries (by 1-based index),
// each decoded from the Pictures stream the first time a shape names it.
class PictureStore {
 public:
  PictureStore(std::span<const std::uint8_t> stream, const std::vector<PptRecord>& documentChildren,
               std::span<const std::uint8_t> pictures);
  // The index in `out` of picture `pib`, or -1.
  std::int32_t picture(std::uint32_t pib, std::vector<DrawnPicture>& out);

 private:
  std::span<const std::uint8_t> pictures_;
  std::vector<std::uint32_t> offsets_;  // per blip: its record's offset in the Pictures stream
  std::unordered_map<std::uint32_t, std::int32_t> decoded_;
};

struct DrawingInput {
  std::span<const std::uint8_t> stream;
  PictureStore* pictures = nullptr;
  std::vector<DrawnPicture>* pictureList = nullptr;
};

// The shapes of one slide or master record in drawing order. Text that a shape
// names in the slide list is taken from `outline` (each group once).
// `skipPlaceholders`: a master's placeholders hold only prompts.
void readDrawing(const DrawingInput& in, const PptRecord& page, std::span<std::optional<TextAtom>> outline,
                 bool skipPlaceholders, SlideDrawing& drawing);

// The slide flags of a slide record's atom (bit 0: the master's shapes show,
// bit 2: the master's background shows), and the master's slide identifier.
struct SlideAtomFields {
  std::uint16_t flags = 0x05;
  std::uint32_t masterId = 0;
  std::uint32_t notesId = 0;
};
SlideAtomFields readSlideAtom(std::span<const std::uint8_t> stream, const PptRecord& slide);

}  // namespace ql
