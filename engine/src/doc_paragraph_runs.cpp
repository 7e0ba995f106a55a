/*
 * Reads paragraph runs from the paragraph formatting pages. For each run it builds a ParagraphRun
 * with its byte range, style index and property list, pulls the table and list flags from that
 * list, and passes the run to the visitor. It returns how many runs were visited, including one
 * the visitor stopped on.
 */
#include "ql/doc_paragraph_runs.hpp"

#include "ql/doc_formatting.hpp"
#include "ql/doc_formatting_pages.hpp"
#include "ql/le_reader.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kSprmPFInTable = 0x2416;
constexpr std::uint16_t kSprmPFTtp = 0x2417;
constexpr std::uint16_t kSprmPIlvl = 0x260A;
constexpr std::uint16_t kSprmPIlfo = 0x460B;

void readFlags(std::span<const std::uint8_t> grpprl, ParagraphRun& run) {
  forEachSprm(grpprl, [&](std::uint16_t code, std::span<const std::uint8_t> o) {
    if (code == kSprmPFInTable) run.fInTable = o[0] != 0;
    if (code == kSprmPFTtp) run.fTtp = o[0] != 0;
    if (code == kSprmPIlvl) run.ilvl = o[0];
    if (code == kSprmPIlfo) run.ilfo = static_cast<std::uint16_t>(o[0] | (o[1] << 8));
  });
}

}  // namespace

std::uint64_t forEachParagraphRun(std::span<const std::uint8_t> wordDocument, std::span<const std::uint8_t> table,
                                  std::uint32_t fcPlcfBtePapx, std::uint32_t lcbPlcfBtePapx,
                                  const std::function<bool(const ParagraphRun&)>& visit) {
  std::uint64_t visited = 0;
  forEachFormattingPage(wordDocument, table, fcPlcfBtePapx, lcbPlcfBtePapx, 0xFFFFFFFF, [&](auto bytes) {
    const LeReader page{bytes};
    // The page's last byte holds the run count; after crun+1 four-byte offsets come 13-byte
    // entries, each starting with half the offset of its run's properties.
    const std::size_t crun = page.u8(kFormattingPageSize - 1);
    for (std::size_t r = 0; r < crun; ++r) {
      const std::size_t q = 2 * std::size_t{page.u8(4 * (crun + 1) + 13 * r)};
      const std::size_t cb = page.u8(q);
      // A nonzero cb gives 2cb-1 bytes from q+1, so cb 3 yields 5 bytes: a two-byte style index,
      // then 3 bytes of sprms. A zero cb takes its length, halved, from the next byte.
      const std::size_t start = cb != 0 ? q + 1 : q + 2;
      const std::size_t length = cb != 0 ? 2 * cb - 1 : 2 * std::size_t{page.u8(q + 1)};
      if (length == 0 || start + length > kFormattingPageSize) continue;
      ParagraphRun run{page.u32(4 * r), page.u32(4 * (r + 1)), false, false, 0, 0, page.u16(start), {}};
      if (length > 2) {
        const auto grpprl = bytes.subspan(start + 2, length - 2);
        readFlags(grpprl, run);
        run.sprms.assign(grpprl.begin(), grpprl.end());
      }
      ++visited;
      if (!visit(run)) return false;
    }
    return true;
  });
  return visited;
}

}  // namespace ql
