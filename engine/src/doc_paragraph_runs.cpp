#include "ql/doc_paragraph_runs.hpp"

#include <array>
#include <vector>

#include "ql/le_reader.hpp"

namespace ql {
namespace {

constexpr std::size_t kPageSize = 512;
constexpr std::uint16_t kSprmPFInTable = 0x2416;
constexpr std::uint16_t kSprmPFTtp = 0x2417;
constexpr std::uint16_t kSprmTDefTable = 0xD608;
constexpr std::uint16_t kSprmPIlvl = 0x260A;
constexpr std::uint16_t kSprmPIlfo = 0x460B;

std::size_t operandSize(const LeReader& page, std::size_t pos, std::uint16_t code) {
  switch (code >> 13) {
    case 0:
    case 1: return 1;
    case 2:
    case 4:
    case 5: return 2;
    case 3: return 4;
    case 7: return 3;
    default:
      return code == kSprmTDefTable ? std::size_t{page.u16(pos + 2)} + 1 : std::size_t{page.u8(pos + 2)} + 1;
  }
}

void readFlags(const LeReader& page, std::size_t start, std::size_t length, ParagraphRun& run) {
  const std::size_t end = start + length;
  for (std::size_t pos = start + 2; pos + 2 <= end;) {
    const std::uint16_t code = page.u16(pos);
    if (code == kSprmPFInTable) run.fInTable = page.u8(pos + 2) != 0;
    if (code == kSprmPFTtp) run.fTtp = page.u8(pos + 2) != 0;
    if (code == kSprmPIlvl) run.ilvl = page.u8(pos + 2);
    if (code == kSprmPIlfo) run.ilfo = page.u16(pos + 2);
    pos += 2 + operandSize(page, pos, code);
  }
}

}  // namespace

std::uint64_t forEachParagraphRun(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                                  std::uint32_t fcPlcfBtePapx, std::uint32_t lcbPlcfBtePapx,
                                  const std::function<bool(const ParagraphRun&)>& visit) {
  if (lcbPlcfBtePapx <= 4 || (lcbPlcfBtePapx - 4) % 8 != 0) return 0;
  const std::uint64_t n = (lcbPlcfBtePapx - 4) / 8;
  const LeReader t{table};
  const std::uint64_t pageNumbers = std::uint64_t{fcPlcfBtePapx} + 4 * (n + 1);
  std::uint64_t visited = 0;
  // A page named again would only repeat its runs, and one past the stream's
  // end holds none: each page is read once, so the runs stay bounded by the
  // stream's size however many page numbers the table stream lists.
  std::vector<bool> seen(wordDocument.size() / kPageSize + 1);
  // Page numbers past the table stream's end are not read: they would all name
  // page 0 and repeat it up to a billion times.
  for (std::uint64_t i = 0; i < n && pageNumbers + 4 * i < table.size(); ++i) {
    const std::uint32_t pageNumber = t.u32(pageNumbers + 4 * i);
    if (pageNumber >= seen.size() || seen[pageNumber]) continue;
    seen[pageNumber] = true;
    const std::uint64_t pageStart = std::uint64_t{pageNumber} * kPageSize;
    std::array<std::uint8_t, kPageSize> bytes{};
    for (std::size_t b = 0; b < kPageSize && pageStart + b < wordDocument.size(); ++b)
      bytes[b] = wordDocument[static_cast<std::size_t>(pageStart + b)];
    const LeReader page{bytes};
    const std::size_t crun = page.u8(kPageSize - 1);
    for (std::size_t r = 0; r < crun; ++r) {
      const std::size_t q = 2 * std::size_t{page.u8(4 * (crun + 1) + 13 * r)};
      const std::size_t cb = page.u8(q);
      const std::size_t start = cb != 0 ? q + 1 : q + 2;
      const std::size_t length = cb != 0 ? 2 * cb - 1 : 2 * std::size_t{page.u8(q + 1)};
      if (length == 0 || start + length > kPageSize) continue;
      ParagraphRun run{page.u32(4 * r), page.u32(4 * (r + 1)), false, false, 0, 0, page.u16(start), {}};
      readFlags(page, start, length, run);
      if (length > 2)
        run.sprms.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start + 2), bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
      ++visited;
      if (!visit(run)) return visited;
    }
  }
  return visited;
}

}  // namespace ql
