#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ql/doc_text.hpp"

namespace ql {

struct Piece {
  bool compressed = false;
  std::uint32_t abs = 0;  // the 30-bit fc of the FcCompressed
  bool operator==(const Piece&) const = default;
};

// The pieces of a PlcPcd. Pieces whose character positions and descriptors all
// lie past the table stream's end read as zeros and are therefore identical;
// they are kept as a count rather than listed.
struct PieceTable {
  std::vector<std::uint32_t> cps;  // pieces.size() + 1 positions
  std::vector<Piece> pieces;
  std::uint64_t zeroPieces = 0;  // further pieces: cps 0 and 0, uncompressed, abs 0
};

std::optional<PieceTable> parseClx(std::span<const std::uint8_t> table, std::uint32_t fcClx, std::uint32_t lcbClx);

struct PieceMapEntry {
  std::uint32_t fc = 0;
  std::uint32_t per = 1;
  std::uint64_t strStart = 0;
  bool operator==(const PieceMapEntry&) const = default;
};

// Stream offsets to text positions, in piece order; consecutive equal entries
// are stored once with a count.
class PieceMap {
 public:
  void append(const PieceMapEntry& entry, std::uint64_t count = 1);
  bool empty() const { return total_ == 0; }
  std::uint64_t size() const { return total_; }
  const PieceMapEntry& at(std::uint64_t index) const;
  // The binary search over entries by fc (which assumes they ascend).
  std::uint64_t textPosition(std::uint32_t offset) const;

 private:
  std::vector<PieceMapEntry> entries_;
  std::vector<std::uint64_t> firstIndex_;
  std::uint64_t total_ = 0;
};

// Builds the document text and the piece map from a piece table.
void buildPieceText(const PieceTable& table, DocumentText& text, PieceMap& map);

}  // namespace ql
