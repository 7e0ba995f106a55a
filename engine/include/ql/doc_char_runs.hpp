#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace ql {

// A stretch of the WordDocument stream's text bytes and the character sprms
// that format it (an index into CharRuns::sprms; 0 is the empty list).
struct CharRun {
  std::uint32_t fcA = 0;
  std::uint32_t fcB = 0;
  std::uint32_t sprms = 0;
};

struct CharRuns {
  std::vector<CharRun> runs;  // in page order
  std::vector<std::vector<std::uint8_t>> sprms{{}};
};

// The runs of the CHPX FKP pages named by the PlcBteChpx. Like the paragraph
// runs, each page is read once, so the result is bounded by the stream's size.
CharRuns readCharRuns(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                      std::uint32_t fcPlcfBteChpx, std::uint32_t lcbPlcfBteChpx);

}  // namespace ql
