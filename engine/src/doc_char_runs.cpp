/*
 * Collects Word's character formatting runs from the CHPX formatting pages. Each run keeps its
 * start and end positions from the page's position array and an index into a list of distinct sprm
 * byte strings, so identical formatting is stored once.
 */
#include "ql/doc_char_runs.hpp"

#include <algorithm>
#include <map>

#include "ql/doc_formatting_pages.hpp"
#include "ql/le_reader.hpp"

namespace ql {

CharRuns readCharRuns(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                      std::uint32_t fcPlcfBteChpx, std::uint32_t lcbPlcfBteChpx) {
  CharRuns out;
  // An empty sprm string maps to index 0.
  std::map<std::vector<std::uint8_t>, std::uint32_t> known{{{}, 0}};
  forEachFormattingPage(wordDocument, table, fcPlcfBteChpx, lcbPlcfBteChpx, 0x3FFFFF, [&](auto bytes) {
    const LeReader page{bytes};
    // At most 101 runs fit a page; a larger count is damage.
    const std::size_t crun = std::min<std::size_t>(page.u8(kFormattingPageSize - 1), 101);
    for (std::size_t r = 0; r < crun; ++r) {
      // The offset byte counts 2-byte words within the page; 0 means the run has no sprms.
      const std::size_t at = 2 * std::size_t{page.u8(4 * (crun + 1) + r)};
      std::vector<std::uint8_t> sprms;
      if (at != 0) {
        const std::size_t cb = page.u8(at);
        // The copy stops at the page's end whatever the count byte says.
        for (std::size_t b = 0; b < cb && at + 1 + b < kFormattingPageSize; ++b) sprms.push_back(bytes[at + 1 + b]);
      }
      const auto [it, added] = known.try_emplace(std::move(sprms), static_cast<std::uint32_t>(out.sprms.size()));
      if (added) out.sprms.push_back(it->first);
      // The page starts with crun + 1 positions, so run r spans positions r and r + 1.
      out.runs.push_back({page.u32(4 * r), page.u32(4 * (r + 1)), it->second});
    }
    return true;
  });
  return out;
}

}  // namespace ql
