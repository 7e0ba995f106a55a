/*
 * Walks a bin table in the table stream whose entries name formatting pages of the WordDocument
 * stream. It hands each distinct page once, as a fixed-size copy, to a visitor that can stop the
 * walk by returning false.
 */
#include "ql/doc_formatting_pages.hpp"

#include <array>
#include <vector>

#include "ql/le_reader.hpp"

namespace ql {

void forEachFormattingPage(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                           std::uint32_t fcPlcfBte, std::uint32_t lcbPlcfBte, std::uint32_t pageMask,
                           const std::function<bool(std::span<const std::uint8_t, kFormattingPageSize>)>& visit) {
  // A size of 4 + 8n holds n+1 four-byte positions, then n four-byte page numbers; any other size,
  // or n of zero, visits nothing. For example, lcbPlcfBte 28 gives n 3, with page numbers starting
  // 16 bytes after fcPlcfBte.
  if (lcbPlcfBte <= 4 || (lcbPlcfBte - 4) % 8 != 0) return;
  const std::uint64_t n = (lcbPlcfBte - 4) / 8;
  const LeReader t{table};
  const std::uint64_t pageNumbers = std::uint64_t{fcPlcfBte} + 4 * (n + 1);
  std::vector<bool> seen(wordDocument.size() / kFormattingPageSize + 1);
  for (std::uint64_t i = 0; i < n && pageNumbers + 4 * i < table.size(); ++i) {
    const std::uint32_t pageNumber = t.u32(pageNumbers + 4 * i) & pageMask;
    if (pageNumber >= seen.size() || seen[pageNumber]) continue;
    seen[pageNumber] = true;
    const std::uint64_t pageStart = std::uint64_t{pageNumber} * kFormattingPageSize;
    // A page reaching past the stream's end keeps its tail zero.
    std::array<std::uint8_t, kFormattingPageSize> bytes{};
    for (std::size_t b = 0; b < kFormattingPageSize && pageStart + b < wordDocument.size(); ++b)
      bytes[b] = wordDocument[static_cast<std::size_t>(pageStart + b)];
    if (!visit(bytes)) return;
  }
}

}  // namespace ql
