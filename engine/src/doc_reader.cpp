#include "ql/doc_reader.hpp"

#include "ql/compound_file.hpp"
#include "ql/doc_blocks.hpp"
#include "ql/doc_paragraph_runs.hpp"
#include "ql/doc_piece_table.hpp"
#include "ql/doc_text.hpp"
#include "ql/le_reader.hpp"
#include "ql/read_error.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kWordIdent = 0xA5EC;
constexpr std::uint16_t kWhichTableStream = 0x0200;
constexpr std::uint16_t kExtChar = 0x1000;

// How many code units a file may make the reader decode: far more than any real
// document (whose text is read once), yet proportional to the file, so pieces
// and runs that overlap cannot multiply a small file into gigabytes.
std::size_t decodeBudget(std::size_t fileSize) { return 4 * fileSize + (std::size_t{1} << 20); }

}  // namespace

std::vector<DocBlock> readDoc(std::span<const std::uint8_t> bytes) {
  const CompoundFile container{bytes};
  std::vector<std::uint8_t> wordStorage, tableStorage;
  const auto word = container.streamView(u"WordDocument", wordStorage);
  if (!word) throw ReadError("缺少 WordDocument 流");
  const LeReader fib{*word};
  if (fib.u16(0) != kWordIdent) throw ReadError("wIdent 校验失败，非 Word 97-2003 格式");
  const std::uint16_t flags = fib.u16(10);
  const auto table = container.streamView((flags & kWhichTableStream) ? u"1Table" : u"0Table", tableStorage);

  const std::uint32_t fcClx = fib.u32(418), lcbClx = fib.u32(422);
  const auto pieces = table && lcbClx > 0 ? parseClx(*table, fcClx, lcbClx) : std::nullopt;

  DocumentText text{*word};
  PieceMap map;
  if (pieces) {
    buildPieceText(*pieces, text, map);
  } else {
    const std::uint32_t fcMin = fib.u32(24), fcMac = fib.u32(28);
    if (flags & kExtChar) {
      text.appendUtf16(fcMin, fcMac);
    } else {
      text.appendBytes(fcMin, fcMac);
    }
  }

  std::size_t budget = decodeBudget(bytes.size());
  BlockAssembler assembler;
  std::u16string x;
  // Each run's text, placed through the piece map; past the budget the reading stops.
  const auto placeRun = [&](const ParagraphRun& run) {
    if (map.empty()) throw ReadError("段落位置无法对应正文：缺少片段表");
    x.clear();
    if (!text.decode(map.textPosition(run.fcA), map.textPosition(run.fcB), x, budget)) return false;
    budget -= x.size();
    assembler.run(x, run.fInTable, run.fTtp);
    return true;
  };
  const auto runs = table ? forEachParagraphRun(*word, *table, fib.u32(258), fib.u32(262), placeRun) : 0;
  if (runs > 0) return assembler.finish();

  std::u16string all;
  text.decode(0, text.size(), all, budget);
  return splitParagraphs(all);
}

}  // namespace ql
