#include "ql/doc_char_runs.hpp"

#include <array>
#include <map>

#include "ql/le_reader.hpp"

namespace ql {
namespace {
constexpr std::size_t kPageSize = 512;
}  // namespace

CharRuns readCharRuns(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                      std::uint32_t fcPlcfBteChpx, std::uint32_t lcbPlcfBteChpx) {
  CharRuns out;
  if (lcbPlcfBteChpx <= 4 || (lcbPlcfBteChpx - 4) % 8 != 0) return out;
  const std::uint64_t n = (lcbPlcfBteChpx - 4) / 8;
  const LeReader t{table};
  const std::uint64_t pageNumbers = std::uint64_t{fcPlcfBteChpx} + 4 * (n + 1);
  std::vector<bool> seen(wordDocument.size() / kPageSize + 1);
  std::map<std::vector<std::uint8_t>, std::uint32_t> known{{{}, 0}};
  for (std::uint64_t i = 0; i < n && pageNumbers + 4 * i < table.size(); ++i) {
    const std::uint32_t pageNumber = t.u32(pageNumbers + 4 * i) & 0x3FFFFF;
    if (pageNumber >= seen.size() || seen[pageNumber]) continue;
    seen[pageNumber] = true;
    const std::uint64_t pageStart = std::uint64_t{pageNumber} * kPageSize;
    std::array<std::uint8_t, kPageSize> bytes{};
    for (std::size_t b = 0; b < kPageSize && pageStart + b < wordDocument.size(); ++b)
      bytes[b] = wordDocument[static_cast<std::size_t>(pageStart + b)];
    const LeReader page{bytes};
    // At most 101 runs fit a page; a larger count is damage.
    const std::size_t crun = std::min<std::size_t>(page.u8(kPageSize - 1), 101);
    for (std::size_t r = 0; r < crun; ++r) {
      const std::size_t at = 2 * std::size_t{page.u8(4 * (crun + 1) + r)};
      std::vector<std::uint8_t> sprms;
      if (at != 0) {
        const std::size_t cb = page.u8(at);
        for (std::size_t b = 0; b < cb && at + 1 + b < kPageSize; ++b) sprms.push_back(bytes[at + 1 + b]);
      }
      const auto [it, added] = known.try_emplace(std::move(sprms), static_cast<std::uint32_t>(out.sprms.size()));
      if (added) out.sprms.push_back(it->first);
      out.runs.push_back({page.u32(4 * r), page.u32(4 * (r + 1)), it->second});
    }
  }
  return out;
}

}  // namespace ql
