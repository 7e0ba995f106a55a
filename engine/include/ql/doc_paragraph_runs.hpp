#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ql {

struct ParagraphRun {
  std::uint32_t fcA = 0;
  std::uint32_t fcB = 0;
  bool fInTable = false;
  bool fTtp = false;
  std::uint16_t ilfo = 0;  // the list override the paragraph belongs to (1-based), 0: none
  std::uint8_t ilvl = 0;   // its level in that list
  std::uint16_t istd = 0;  // the paragraph style
  std::vector<std::uint8_t> sprms;  // the paragraph's own property list
  bool operator==(const ParagraphRun&) const = default;
};

// Visits the runs of the PAPX FKP pages named by the PlcBtePapx, in order, until
// `visit` returns false; a page named twice is read the first time only. Page
// numbers are read only while they lie inside the table stream. Returns the
// number of runs visited.
std::uint64_t forEachParagraphRun(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                                  std::uint32_t fcPlcfBtePapx, std::uint32_t lcbPlcfBtePapx,
                                  const std::function<bool(const ParagraphRun&)>& visit);

}  // namespace ql
