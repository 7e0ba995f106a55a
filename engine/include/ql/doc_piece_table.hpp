#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ql/doc_text.hpp"

namespace ql {

struct Piece {
  bool compressed = false;
  std::uint32_t abs = 0;  // the 30-bit fc of the FcCompressed
  std::uint16_t prm = 0;  // formatting the piece's text takes on top of its runs' (fast save leaves it)
  bool operator==(const Piece&) const = default;
};

// The pieces of a PlcPcd. Pieces whose character positions and descriptors all
// lie past the table stream's end read as zeros and are therefore identical;
// they are kept as a count rather than listed.
struct PieceTable {
  std::vector<std::uint32_t> cps;  // pieces.size() + 1 positions
  std::vector<Piece> pieces;
  std::uint64_t zeroPieces = 0;  // further pieces: cps 0 and 0, uncompressed, abs 0
  std::vector<std::vector<std::uint8_t>> propertyLists;  // the lists that pieces name by index
};

// The sprms a piece's `prm` stands for: one packed into the value itself, or a
// list of the piece table's by index.
std::vector<std::uint8_t> pieceSprms(std::uint16_t prm, const std::vector<std::vector<std::uint8_t>>& lists);

std::optional<PieceTable> parseClx(std::span<const std::uint8_t> table, std::uint32_t fcClx, std::uint32_t lcbClx);

struct PieceMapEntry {
  std::uint32_t fc = 0;        // where the piece's text begins in the WordDocument stream
  std::uint32_t per = 1;       // bytes per character
  std::uint64_t strStart = 0;  // where it begins in the document text
  std::uint64_t length = 0;    // characters it put into the document text
  std::uint16_t prm = 0;
};

// Stream offsets to text positions through the piece whose bytes hold the
// offset. A document saved with fast save stores its pieces in any order (text
// added later lies after the older text), so the pieces are searched by their
// byte ranges, not by their order in the text.
class PieceMap {
 public:
  explicit PieceMap(std::vector<PieceMapEntry> pieces);
  PieceMap() = default;

  bool empty() const { return pieces_.empty(); }

  // The text position just past the character whose bytes end at `offset`
  // (the end of a paragraph run), or nothing when no piece holds the byte
  // before it.
  std::optional<std::uint64_t> positionAfter(std::uint32_t offset) const;

  // The `prm` of the piece holding the byte at `offset`, 0 when none does.
  std::uint16_t prmAt(std::uint32_t offset) const {
    const PieceMapEntry* p = holding(offset);
    return p == nullptr ? 0 : p->prm;
  }

  // Calls `visit(start, end, prm)` with the text range of each piece's share of the
  // bytes [from, to). Every piece looked at costs one unit of `budget`; at 0
  // the search stops.
  void forEachTextRange(std::uint32_t from, std::uint32_t to, std::size_t& budget,
                        const std::function<void(std::uint64_t, std::uint64_t, std::uint16_t)>& visit) const;

  // The text position of the byte `from` when one piece holds all the bytes
  // [from, to), or nothing.
  std::optional<std::uint64_t> startInOnePiece(std::uint32_t from, std::uint32_t to) const;

 private:
  const PieceMapEntry* holding(std::uint32_t offset) const;

  std::vector<PieceMapEntry> pieces_;         // sorted by fc; pieces without text left out
  std::vector<std::uint64_t> furthestEnd_;    // the largest byte end among pieces_[0..i]
  std::vector<std::uint32_t> furthestPiece_;  // the piece that reaches it
};

// Builds the document text and the piece map from a piece table.
PieceMap buildPieceText(const PieceTable& table, DocumentText& text);

}  // namespace ql
