/*
 * Splits a byte range into flat records and turns text atoms into trimmed lines. readRecords walks
 * one range of 8-byte headers and bodies. collectSlideText descends into containers and decodes
 * each text atom, or the outline entry an index atom names, through textAtomLines. That function
 * decodes by atom type and hands the text to splitSlideText.
 */
#include "ql/le_reader.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/text_codec.hpp"

namespace ql {
namespace {
constexpr std::uint16_t kTextCharsAtom = 0x0FA0;
constexpr std::uint16_t kTextBytesAtom = 0x0FA8;
constexpr std::uint16_t kOutlineTextRefAtom = 0x0F9E;
constexpr int kMaxDepth = 16;
}  // namespace

std::vector<PptRecord> readRecords(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t end) {
  const LeReader r{stream};
  std::vector<PptRecord> records;
  // A trailing fragment shorter than a header is ignored.
  for (std::uint64_t pos = start; pos + 8 <= end;) {
    // Header layout: the low nibble of the first byte is the version (0x0F marks a container), the
    // type is at +2, the body length at +4, and the body starts at +8.
    PptRecord rec{pos, static_cast<std::uint8_t>(r.u8(pos) & 0x0F), r.u16(pos + 2), r.u32(pos + 4), pos + 8};
    // A record whose body runs past end stops the walk, so nothing after it is returned, even if
    // later bytes would fit.
    if (rec.body + rec.len > end) break;
    records.push_back(rec);
    pos = rec.body + rec.len;
  }
  return records;
}

void collectSlideText(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t end, int level,
                      std::vector<std::u16string>& lines, std::span<std::optional<TextAtom>> outline) {
  // Depth past kMaxDepth adds nothing, which bounds recursion on deeply nested containers.
  if (level > kMaxDepth) return;
  const LeReader r{stream};
  for (const PptRecord& rec : readRecords(stream, start, end)) {
    if (rec.ver == 0x0F) {
      collectSlideText(stream, rec.body, rec.body + rec.len, level + 1, lines, outline);
      continue;
    }
    std::optional<TextAtom> atom;
    if (rec.type == kTextCharsAtom || rec.type == kTextBytesAtom) {
      atom = TextAtom{rec.body, rec.len, rec.type};
    } else if (rec.type == kOutlineTextRefAtom && rec.len >= 4) {
      const std::uint32_t index = r.u32(rec.body);  // negative as a signed number: past the end
      if (index >= outline.size()) continue;
      // Swapping empties the outline slot, so a second reference to the same index finds nothing
      // and each entry's text is emitted once.
      atom.swap(outline[index]);
    }
    // An entry whose type is 0 carries no text atom and is skipped.
    if (!atom || atom->type == 0) continue;
    for (auto& line : textAtomLines(stream, *atom)) lines.push_back(std::move(line));
  }
}

std::vector<std::u16string> textAtomLines(std::span<const std::uint8_t> stream, const TextAtom& atom) {
  // Text atoms come from record walks, which keep only records whose body lies
  // inside their range, and every range lies inside the stream: the body is whole.
  const auto body = stream.subspan(static_cast<std::size_t>(atom.body), atom.len);
  std::u16string text;
  if (atom.type == kTextCharsAtom) {
    appendUtf16Le(body, text);
  } else {
    appendWindows1252(body, text);
  }
  return splitSlideText(text);
}

std::vector<std::u16string> splitSlideText(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::u16string piece;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // Past the end, a virtual '\r' flushes the last piece; for example u"Hi\vthere" yields "Hi"
    // and "there".
    const char16_t c = i < text.size() ? text[i] : u'\r';
    // Pieces that trim to empty are dropped, so a run of breaks produces no blank lines.
    if (c == 0x0D || c == 0x0B || c == 0x07) {
      std::u16string line = trim(piece);
      if (!line.empty()) lines.push_back(std::move(line));
      piece.clear();
    } else if (c <= 0x08 || (c >= 0x0E && c <= 0x1F)) {
      // control characters vanish
    } else {
      piece.push_back(c == 0xA0 ? u' ' : c);
    }
  }
  return lines;
}

}  // namespace ql
