#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace ql {

inline constexpr std::size_t kFormattingPageSize = 512;

// Visits the formatting pages (FKPs) that a bin table (PlcBteChpx or PlcBtePapx) names, in the
// order named, until `visit` returns false. Each page is read once: a page named again would only
// repeat its runs, so the work stays bounded by the stream's size however many page numbers the
// table lists. Page numbers are read only while they lie inside the table stream, and only the
// bits of `pageMask` count. A page running past the stream's end reads as zeros beyond it.
void forEachFormattingPage(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                           std::uint32_t fcPlcfBte, std::uint32_t lcbPlcfBte, std::uint32_t pageMask,
                           const std::function<bool(std::span<const std::uint8_t, kFormattingPageSize>)>& visit);

}  // namespace ql
