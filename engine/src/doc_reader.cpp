#include "ql/doc_reader.hpp"

#include <algorithm>
#include <unordered_map>

#include "ql/compound_file.hpp"
#include "ql/doc_blocks.hpp"
#include "ql/doc_char_runs.hpp"
#include "ql/doc_lists.hpp"
#include "ql/doc_paragraph_runs.hpp"
#include "ql/doc_piece_table.hpp"
#include "ql/doc_styles.hpp"
#include "ql/doc_text.hpp"
#include "ql/encrypted_files.hpp"
#include "ql/le_reader.hpp"
#include "ql/read_error.hpp"
#include "ql/text_codec.hpp"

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
constexpr std::uint16_t kSprmCIstd = 0x4A30;
constexpr std::uint16_t kSprmPFInTable = 0x2416;
constexpr std::uint16_t kSprmPFTtp = 0x2417;

// A paragraph run placed in the document text: where its paragraph mark ends,
// and where its first character lies when one piece holds all of its bytes.
struct PlacedRun {
  std::uint64_t end = 0;
  std::uint64_t start = kNoStart;
  bool fInTable = false;
  bool fTtp = false;
  std::uint16_t istd = 0;
  std::vector<std::uint8_t> sprms;
};

// Character formatting over the document text: each stretch of text positions
// with the character property list that formats it.
struct TextSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint32_t sprms = 0;
  std::uint16_t prm = 0;  // the piece's own formatting
};

class TextLooks {
 public:
  TextLooks(const StyleSheet& styles, const CharRuns& runs, const PieceTable& pieces, const PieceMap& map,
            std::size_t budget)
      : styles_(styles), runs_(runs), pieces_(pieces) {
    for (const CharRun& run : runs.runs)
      map.forEachTextRange(run.fcA, run.fcB, budget, [&](std::uint64_t a, std::uint64_t b, std::uint16_t prm) {
        if (a < b) spans_.push_back({a, b, run.sprms, prm});
      });
    std::stable_sort(spans_.begin(), spans_.end(), [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
  }

  // Where the look changes over the text [from, to), as offsets from `from`,
  // for a paragraph of style `istd`.
  std::vector<std::pair<std::size_t, CharFormat>> changes(std::uint64_t from, std::uint64_t to, std::uint16_t istd) {
    std::vector<std::pair<std::size_t, CharFormat>> out;
    std::size_t k = static_cast<std::size_t>(
        std::upper_bound(spans_.begin(), spans_.end(), from, [](std::uint64_t p, const TextSpan& s) { return p < s.start; }) -
        spans_.begin());
    for (std::uint64_t pos = from; pos < to;) {
      while (k < spans_.size() && spans_[k].start <= pos) ++k;
      const bool covered = k > 0 && spans_[k - 1].end > pos;
      std::uint64_t next = to;
      if (k < spans_.size()) next = std::min(next, spans_[k].start);
      if (covered) next = std::min(next, spans_[k - 1].end);
      CharFormat format = covered ? look(spans_[k - 1].sprms, istd, spans_[k - 1].prm) : look(0, istd);
      if (out.empty() || !(out.back().second == format)) out.emplace_back(static_cast<std::size_t>(pos - from), std::move(format));
      pos = next;
    }
    return out;
  }

  // The look of text with character property list `sprms` in a paragraph of style `istd`.
  CharFormat look(std::uint32_t sprms, std::uint16_t istd, std::uint16_t prm = 0) {
    const std::uint64_t key = (std::uint64_t{istd} << 48) | (std::uint64_t{prm} << 32) | sprms;
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    CharFormat format = styles_.text(istd);
    const auto& list = sprms < runs_.sprms.size() ? runs_.sprms[sprms] : runs_.sprms[0];
    forEachSprm(list, [&](std::uint16_t code, std::span<const std::uint8_t> o) {
      if (code == kSprmCIstd) styles_.applyCharacterStyle(static_cast<std::uint16_t>(o[0] | (o[1] << 8)), format);
    });
    const CharFormat style = format;
    const FontNames fonts = [this](std::uint16_t f) { return styles_.fontName(f); };
    applyCharSprms(list, style, fonts, format);
    if (prm != 0) applyCharSprms(pieceSprms(prm, pieces_.propertyLists), style, fonts, format);
    if (cache_.size() > 4096) cache_.clear();  // a damaged file's many combinations stay bounded
    cache_.emplace(key, format);
    return format;
  }

 private:
  const StyleSheet& styles_;
  const CharRuns& runs_;
  const PieceTable& pieces_;
  std::vector<TextSpan> spans_;
  std::unordered_map<std::uint64_t, CharFormat> cache_;
};

// The paragraphs in text order, each taking the text after the paragraph before
// it: with fast save one paragraph's text may lie in several pieces stored apart,
// which its run's byte range cannot name. Unless that stretch is the run's own
// bytes, a paragraph mark in it whose run has no place still ends a paragraph,
// so its text is never glued to this one.
std::vector<DocBlock> assembleInTextOrder(const DocumentText& text, std::vector<PlacedRun> placed, std::size_t budget,
                                          const StyleSheet& styles, TextLooks* looks, ListLabels& labels) {
  std::stable_sort(placed.begin(), placed.end(), [](const PlacedRun& a, const PlacedRun& b) { return a.end < b.end; });
  BlockAssembler assembler;
  std::u16string x;
  std::uint64_t previous = 0;
  for (const PlacedRun& run : placed) {
    x.clear();
    std::uint64_t from = previous;
    if (run.end > previous) {
      if (!text.decode(previous, run.end, x, budget)) break;  // past the budget the reading stops
      budget -= x.size();
      if (run.start != previous && x.size() >= 2) {
        const auto mark = x.find_last_of(u"\r\a", x.size() - 2);
        if (mark != std::u16string::npos) {
          x.erase(0, mark + 1);
          from += mark + 1;
        }
      }
      previous = run.end;
    }
    ParagraphLook look;
    look.para = styles.paragraph(run.istd);
    applyParaSprms(run.sprms, look.para);
    // Text with stretches past the stream's end decodes shorter than its
    // positions: its look is not placed.
    if (looks) {
      if (!x.empty() && from + x.size() == run.end) look.changes = looks->changes(from, run.end, run.istd);
      look.mark = look.changes.empty() ? looks->look(0, run.istd) : look.changes.back().second;
    }
    // A list paragraph starts with the label Word shows (its number or bullet),
    // counted in text order; its list may come from its style.
    if (look.para.ilfo != 0 && !(run.fInTable && run.fTtp))
      look.label = trim(labels.next(look.para.ilfo, look.para.ilvl));
    assembler.run(x, run.fInTable, run.fTtp, look);
  }
  return assembler.finish();
}

}  // namespace

std::vector<DocBlock> readDoc(std::span<const std::uint8_t> bytes, DocDetail detail) {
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
    PlacedRun p{*end, map.startInOnePiece(run.fcA, run.fcB).value_or(kNoStart), run.fInTable, run.fTtp, run.istd, run.sprms};
    // Fast save may mark table paragraphs through the piece holding their mark rather than their own properties.
    if (const std::uint16_t prm = run.fcB > 0 ? map.prmAt(run.fcB - 1) : 0; prm != 0) {
      const auto extra = pieceSprms(prm, pieces->propertyLists);
      forEachSprm(extra, [&](std::uint16_t code, std::span<const std::uint8_t> o) {
        if (code == kSprmPFInTable) p.fInTable = o[0] != 0;
        if (code == kSprmPFTtp) p.fTtp = o[0] != 0;
      });
      p.sprms.insert(p.sprms.end(), extra.begin(), extra.end());
    }
    placed.push_back(std::move(p));
    return true;
  };
  const auto runs = table ? forEachParagraphRun(*word, *table, fib.u32(258), fib.u32(262), place) : 0;
  const std::size_t budget = decodeBudget(bytes.size());
  if (runs > 0) {
    ListLabels labels = ListLabels(*table, fib.u32(738), fib.u32(742), fib.u32(746), fib.u32(750));
    const StyleSheet styles(*table, fib.u32(162), fib.u32(166), readFontNames(*table, fib.u32(274), fib.u32(278)));
    if (detail == DocDetail::TextOnly) return assembleInTextOrder(text, std::move(placed), budget, styles, nullptr, labels);
    const CharRuns charRuns = readCharRuns(*word, *table, fib.u32(250), fib.u32(254));
    TextLooks looks(styles, charRuns, *pieces, map, budget);
    return assembleInTextOrder(text, std::move(placed), budget, styles, &looks, labels);
  }

  std::u16string all;
  text.decode(0, text.size(), all, budget);
  return splitParagraphs(all);
}

}  // namespace ql
