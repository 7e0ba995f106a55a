#include "ql/doc_reader.hpp"

#include <algorithm>

#include "ql/compound_file.hpp"
#include "ql/doc_blocks.hpp"
#include "ql/doc_lists.hpp"
#include "ql/doc_paragraph_runs.hpp"
#include "ql/doc_piece_table.hpp"
#include "ql/doc_text.hpp"
#include "ql/encrypted_files.hpp"
#include "ql/le_reader.hpp"
#include "ql/read_error.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kWordIdent = 0xA5EC;
constexpr std::uint16_t kWordOldIdent = 0xA5DC;
constexpr std::uint16_t kWord2Ident = 0xA5DB;
constexpr std::uint16_t kFirst97Fib = 193;
constexpr std::uint16_t kWhichTableStream = 0x0200;
constexpr std::uint16_t kExtChar = 0x1000;
constexpr std::uint16_t kEncrypted = 0x0100;

// How many code units a file may make the reader decode: far more than any real
// document (whose text is read once), yet proportional to the file, so pieces
// and runs that overlap cannot multiply a small file into gigabytes.
std::size_t decodeBudget(std::size_t fileSize) { return 4 * fileSize + (std::size_t{1} << 20); }

constexpr std::uint64_t kNoStart = ~std::uint64_t{0};

// A paragraph run placed in the document text: where its paragraph mark ends,
// and where its first character lies when one piece holds all of its bytes.
struct PlacedRun {
  std::uint64_t end = 0;
  std::uint64_t start = kNoStart;
  bool fInTable = false;
  bool fTtp = false;
  std::uint16_t ilfo = 0;
  std::uint8_t ilvl = 0;
};

// The paragraphs in text order, each taking the text after the paragraph before
// it: with fast save one paragraph's text may lie in several pieces stored apart,
// which its run's byte range cannot name. Unless that stretch is the run's own
// bytes, a paragraph mark in it whose run has no place still ends a paragraph,
// so its text is never glued to this one.
std::vector<DocBlock> assembleInTextOrder(const DocumentText& text, std::vector<PlacedRun> placed, std::size_t budget,
                                          ListLabels& labels) {
  std::stable_sort(placed.begin(), placed.end(), [](const PlacedRun& a, const PlacedRun& b) { return a.end < b.end; });
  BlockAssembler assembler;
  std::u16string x;
  std::uint64_t previous = 0;
  for (const PlacedRun& run : placed) {
    x.clear();
    if (run.end > previous) {
      if (!text.decode(previous, run.end, x, budget)) break;  // past the budget the reading stops
      budget -= x.size();
      if (run.start != previous && x.size() >= 2) {
        const auto mark = x.find_last_of(u"\r\a", x.size() - 2);
        if (mark != std::u16string::npos) x.erase(0, mark + 1);
      }
      previous = run.end;
    }
    // A list paragraph starts with the label Word shows (its number or bullet),
    // counted in text order.
    if (run.ilfo != 0 && !(run.fInTable && run.fTtp)) {
      const std::u16string label = labels.next(run.ilfo, run.ilvl);
      if (!label.empty()) x.insert(0, label + u" ");
    }
    assembler.run(x, run.fInTable, run.fTtp);
  }
  return assembler.finish();
}

}  // namespace

std::vector<DocBlock> readDoc(std::span<const std::uint8_t> bytes) {
  const CompoundFile container{bytes};
  std::vector<std::uint8_t> wordStorage, tableStorage;
  const auto word = container.streamView(u"WordDocument", wordStorage);
  if (!word) {
    if (holdsEncryptedPackage(container)) throw ReadError(kPasswordProtected);
    if (container.hasStream(u"PowerPoint Document") || container.hasStream(u"Workbook") ||
        container.hasStream(u"Book") || container.hasStorage(u"PP97_DUALSTORAGE"))
      throw ReadError("文件内容与扩展名不符");
    throw ReadError("文件已损坏或不完整（缺少 WordDocument 流）");
  }
  const LeReader fib{*word};
  const std::uint16_t ident = fib.u16(0), nFib = fib.u16(2);
  // Word 2 to 95 keep a FIB of their own; 97 and later say nFib 193 or more.
  if (ident == kWordOldIdent || ident == kWord2Ident || (ident == kWordIdent && nFib > 0 && nFib < kFirst97Fib))
    throw ReadError("这是 Word 6.0/95 或更早版本的文件，暂不支持打开");
  if (ident != kWordIdent) throw ReadError("文件已损坏或不完整（文件头校验失败）");
  const std::uint16_t flags = fib.u16(10);
  // An encrypted document's text is scrambled: reading it would show noise as text.
  if (flags & kEncrypted) throw ReadError(kPasswordProtected);
  const auto table = container.streamView((flags & kWhichTableStream) ? u"1Table" : u"0Table", tableStorage);

  const std::uint32_t fcClx = fib.u32(418), lcbClx = fib.u32(422);
  const auto pieces = table && lcbClx > 0 ? parseClx(*table, fcClx, lcbClx) : std::nullopt;

  DocumentText text{*word};
  PieceMap map;
  if (pieces) {
    map = buildPieceText(*pieces, text);
  } else {
    const std::uint32_t fcMin = fib.u32(24), fcMac = fib.u32(28);
    if (flags & kExtChar) {
      text.appendUtf16(fcMin, fcMac);
    } else {
      text.appendBytes(fcMin, fcMac);
    }
  }

  // Each run is placed where its paragraph mark lies; a run whose mark no piece
  // holds has no place in the text.
  std::vector<PlacedRun> placed;
  const auto place = [&](const ParagraphRun& run) {
    if (!pieces) throw ReadError("段落位置无法对应正文：缺少片段表");
    const auto end = map.positionAfter(run.fcB);
    if (!end) return true;
    placed.push_back({*end, map.startInOnePiece(run.fcA, run.fcB).value_or(kNoStart), run.fInTable, run.fTtp,
                      run.ilfo, run.ilvl});
    return true;
  };
  const auto runs = table ? forEachParagraphRun(*word, *table, fib.u32(258), fib.u32(262), place) : 0;
  const std::size_t budget = decodeBudget(bytes.size());
  if (runs > 0) {
    ListLabels labels = table ? ListLabels(*table, fib.u32(738), fib.u32(742), fib.u32(746), fib.u32(750)) : ListLabels{};
    return assembleInTextOrder(text, std::move(placed), budget, labels);
  }

  std::u16string all;
  text.decode(0, text.size(), all, budget);
  return splitParagraphs(all);
}

}  // namespace ql
