#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ql {

// The document text of a Word file, held as pieces of the WordDocument stream
// rather than copied: pieces may overlap or claim characters past the stream's
// end, and a small file must not grow into gigabytes of text. Positions count
// UTF-16 code units, as the page's strings do.
class DocumentText {
 public:
  explicit DocumentText(std::span<const std::uint8_t> stream) : stream_(stream) {}

  // One byte per character (windows-1252); characters past the stream's end are U+0000.
  void appendCompressed(std::uint64_t offset, std::uint64_t count);
  // UTF-16LE of the bytes [from, to), cut at the stream's end, decoded on its own.
  void appendUtf16(std::uint64_t from, std::uint64_t to);
  // Windows-1252 of the bytes [from, to), cut at the stream's end.
  void appendBytes(std::uint64_t from, std::uint64_t to);

  std::uint64_t size() const { return size_; }

  // Appends the text between two positions to `out`. Each stretch of characters
  // past the stream's end is written as a single U+0000 (every consumer drops
  // U+0000, so one stands for any number). Returns false, leaving `out`
  // unspecified, when more than `maxUnits` code units would be written.
  bool decode(std::uint64_t from, std::uint64_t to, std::u16string& out, std::size_t maxUnits) const;

 private:
  enum class Kind : std::uint8_t { Cp1252, Utf16, Zero };
  struct Segment {
    std::uint64_t start;   // text position
    std::uint64_t length;  // code units
    Kind kind;
    std::size_t byteOffset;  // in the stream
    std::size_t byteLength;  // Utf16: may be odd (its last unit is then U+FFFD)
  };
  void add(Segment s);
  char16_t utf16Unit(const Segment& s, std::size_t index) const;

  std::span<const std::uint8_t> stream_;
  std::vector<Segment> segments_;
  std::uint64_t size_ = 0;
};

}  // namespace ql
