/*
 * Maps a document's character positions onto ranges of a byte stream and decodes any span of
 * positions to UTF-16. Pieces are appended in order as segments, each starting at the running
 * total of the lengths before it. One-byte text reads through Windows-1252, two-byte text as
 * little-endian UTF-16, and positions beyond the stream become zero segments. decode
 * binary-searches for the segment holding the first position and walks forward, with utf16Unit
 * handling surrogates and odd bytes one piece at a time.
 */
#include "ql/doc_text.hpp"

#include <algorithm>

#include "ql/text_codec.hpp"

namespace ql {
namespace {
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

void DocumentText::add(Segment s) {
  // Empty pieces are dropped, so every segment covers at least one position and starts grow
  // strictly.
  if (s.length == 0) return;
  s.start = size_;
  size_ += s.length;
  segments_.push_back(s);
}

// E.g. in a 100-byte stream with offset 90 and count 20, 10 bytes read as Cp1252 and the other 10
// positions become a zero segment; the total stays count.
void DocumentText::appendCompressed(std::uint64_t offset, std::uint64_t count) {
  const std::uint64_t present = offset < stream_.size() ? std::min<std::uint64_t>(count, stream_.size() - offset) : 0;
  add({0, present, Kind::Cp1252, static_cast<std::size_t>(offset), static_cast<std::size_t>(present)});
  add({0, count - present, Kind::Zero, 0, 0});
}

void DocumentText::appendUtf16(std::uint64_t from, std::uint64_t to) {
  to = std::min<std::uint64_t>(to, stream_.size());
  // An odd byte count rounds up: 5 bytes make 3 units, and the last of them reads as U+FFFD.
  if (from < to) add({0, (to - from + 1) / 2, Kind::Utf16, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)});
}

void DocumentText::appendBytes(std::uint64_t from, std::uint64_t to) {
  to = std::min<std::uint64_t>(to, stream_.size());
  if (from < to) add({0, to - from, Kind::Cp1252, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)});
}

// Unit `index` of a UTF-16 piece decoded on its own: surrogates pair only within
// the piece, an unpaired one and an odd last byte read as U+FFFD.
char16_t DocumentText::utf16Unit(const Segment& s, std::size_t index) const {
  auto raw = [&](std::size_t i) -> char16_t {
    const std::size_t at = s.byteOffset + 2 * i;
    if (2 * i + 1 >= s.byteLength) return u'\uFFFD';
    return static_cast<char16_t>(stream_[at] | (stream_[at + 1] << 8));
  };
  const char16_t c = raw(index);
  // E.g. D83D followed by DE00 within the piece keeps both units. A high unit at the piece's last
  // position, or one not followed by a low unit, reads as U+FFFD.
  if (isHigh(c)) return index + 1 < s.length && isLow(raw(index + 1)) ? c : u'\uFFFD';
  if (isLow(c)) return index > 0 && isHigh(raw(index - 1)) ? c : u'\uFFFD';
  return c;
}

bool DocumentText::decode(std::uint64_t from, std::uint64_t to, std::u16string& out, std::size_t maxUnits) const {
  if (to > size_) to = size_;
  if (from >= to) return true;
  // Finds the last segment starting at or before from.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), from,
                             [](std::uint64_t pos, const Segment& s) { return pos < s.start; });
  if (it != segments_.begin()) --it;
  for (; it != segments_.end() && it->start < to; ++it) {
    const std::uint64_t a = std::max(from, it->start) - it->start;
    const std::uint64_t b = std::min(to, it->start + it->length) - it->start;
    // A zero segment adds one NUL however many of its positions fall in range.
    if (it->kind == Kind::Zero) {
      if (out.size() + 1 > maxUnits) return false;
      out.push_back(u'\0');
      continue;
    }
    // Fails before writing when the span would pass maxUnits, leaving out with whatever earlier
    // segments already added.
    if (out.size() + (b - a) > maxUnits) return false;
    std::size_t n = out.size();
    out.resize(n + static_cast<std::size_t>(b - a));
    char16_t* o = out.data();
    const std::uint8_t* p = stream_.data() + it->byteOffset;
    const auto from = static_cast<std::size_t>(a), to = static_cast<std::size_t>(b);
    if (it->kind == Kind::Cp1252) {
      for (std::size_t i = from; i < to; ++i) o[n++] = windows1252(p[i]);
      continue;
    }
    // Whole units without surrogates go straight through; the rest (surrogates,
    // an odd last byte) take the careful path.
    const std::size_t whole = std::min(to, it->byteLength / 2);
    for (std::size_t i = from; i < to; ++i) {
      // (c & 0xF800) == 0xD800 catches the whole surrogate range D800–DFFF. Units past the
      // segment's whole bytes are given that value to force the careful path.
      const auto c = static_cast<char16_t>(i < whole ? p[2 * i] | (p[2 * i + 1] << 8) : 0xD800);
      o[n++] = (c & 0xF800) != 0xD800 ? c : utf16Unit(*it, i);
    }
  }
  return true;
}

}  // namespace ql
