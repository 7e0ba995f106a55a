/*
 * parseClx walks the Clx block of the table stream, collecting its property lists and then reading
 * the piece table after them. buildPieceText appends each piece's characters to a DocumentText and
 * returns a PieceMap from stream byte offsets to text positions. The map sorts its entries by
 * offset and records, for each prefix, the piece reaching furthest, so lookups and range walks
 * still find pieces that overlap. pieceSprms turns a piece's prm into the property list it
 * applies.
 */
#include "ql/doc_piece_table.hpp"

#include <algorithm>
#include <utility>

#include "ql/le_reader.hpp"

namespace ql {
namespace {

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

PieceTable readPlcPcd(const LeReader& r, std::uint64_t plc, std::uint64_t n) {
  const std::uint64_t pcds = plc + 4 * (n + 1);
  // From piece `listed` on, every position and descriptor reads past the end.
  const std::uint64_t size = r.size();
  // With plc 100, n 10 and a 120-byte stream, 5 positions start inside and pcds is 144, so no
  // descriptor does. listed is then 5: 6 positions and 5 pieces are read, and 5 pieces are counted
  // as zeroPieces.
  const std::uint64_t listed =
      std::min(n, std::max(size > plc ? ceilDiv(size - plc, 4) : 0, size > pcds + 2 ? ceilDiv(size - pcds - 2, 8) : 0));
  PieceTable t;
  t.cps.reserve(listed + 1);
  t.pieces.reserve(listed);
  for (std::uint64_t i = 0; i <= listed; ++i) t.cps.push_back(r.u32(plc + 4 * i));
  for (std::uint64_t i = 0; i < listed; ++i) {
    // Bit 30 marks 8-bit text and the low 30 bits give the byte offset; prm is the last two bytes
    // of each 8-byte descriptor.
    const std::uint32_t fcCompressed = r.u32(pcds + 8 * i + 2);
    t.pieces.push_back({(fcCompressed & 0x40000000) != 0, fcCompressed & 0x3FFFFFFF, r.u16(pcds + 8 * i + 6)});
  }
  t.zeroPieces = n - listed;
  return t;
}

}  // namespace

std::optional<PieceTable> parseClx(std::span<const std::uint8_t> table, std::uint32_t fcClx, std::uint32_t lcbClx) {
  const LeReader r{table};
  const std::uint64_t end = std::uint64_t{fcClx} + lcbClx;
  std::vector<std::vector<std::uint8_t>> lists;
  for (std::uint64_t pos = fcClx; pos < end;) {
    const std::uint8_t type = r.u8(pos);
    if (type == 0x01) {
      // Each property list is a type byte, a 15-bit size and that many bytes, copied with both
      // ends clamped to the stream.
      const std::uint64_t size = r.u16(pos + 1) & 0x7FFF;
      const std::uint64_t from = std::min<std::uint64_t>(pos + 3, table.size()), to = std::min<std::uint64_t>(pos + 3 + size, table.size());
      lists.emplace_back(table.begin() + static_cast<std::ptrdiff_t>(from), table.begin() + static_cast<std::ptrdiff_t>(to));
      pos += 3 + size;
    } else if (type == 0x02) {
      const std::uint32_t lcb = r.u32(pos + 1);
      // n pieces take 4(n+1) + 8n = 12n + 4 bytes, so a size below 16 holds no piece and any other
      // remainder is rejected.
      if (lcb < 16 || (lcb - 4) % 12 != 0) return std::nullopt;
      PieceTable t = readPlcPcd(r, pos + 5, (lcb - 4) / 12);
      t.propertyLists = std::move(lists);
      return t;
    } else {
      // Any other block type gives no table, as does reaching the block's end without one.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<std::uint8_t> pieceSprms(std::uint16_t prm, const std::vector<std::vector<std::uint8_t>>& lists) {
  // An odd prm indexes lists by prm >> 1, and an index out of range gives an empty list.
  if (prm & 1) {
    const std::size_t index = prm >> 1;
    return index < lists.size() ? lists[index] : std::vector<std::uint8_t>{};
  }
  // A packed sprm: its number in a short table of the most common ones, then a one-byte operand.
  static constexpr std::pair<std::uint8_t, std::uint16_t> kPacked[] = {
      {0x05, 0x2403}, {0x09, 0x2407}, {0x0C, 0x260A}, {0x18, 0x2416}, {0x19, 0x2417}, {0x4D, 0x2A0C},
      {0x55, 0x0835}, {0x56, 0x0836}, {0x57, 0x0837}, {0x5A, 0x083A}, {0x5B, 0x083B}, {0x5C, 0x083C},
      {0x5E, 0x2A3E}};
  // Bits 1 to 7 pick the table entry and the high byte is the operand. A match yields one
  // three-byte sprm, with the code's low byte first; no match yields nothing.
  const std::uint8_t isprm = (prm >> 1) & 0x7F, value = static_cast<std::uint8_t>(prm >> 8);
  for (const auto& [packed, code] : kPacked)
    if (packed == isprm) return {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8), value};
  return {};
}

PieceMap::PieceMap(std::vector<PieceMapEntry> pieces) : pieces_(std::move(pieces)) {
  std::stable_sort(pieces_.begin(), pieces_.end(),
                   [](const PieceMapEntry& a, const PieceMapEntry& b) { return a.fc < b.fc; });
  furthestEnd_.reserve(pieces_.size());
  furthestPiece_.reserve(pieces_.size());
  // furthestEnd_ holds the largest end among pieces 0 to i, and furthestPiece_ holds the piece
  // with that end; ends 100, 80, 150 give 100, 100, 150 and pieces 0, 0, 2.
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const std::uint64_t end = pieces_[i].fc + pieces_[i].per * pieces_[i].length;
    if (i == 0 || end > furthestEnd_.back()) {
      furthestEnd_.push_back(end);
      furthestPiece_.push_back(static_cast<std::uint32_t>(i));
    } else {
      furthestEnd_.push_back(furthestEnd_.back());
      furthestPiece_.push_back(furthestPiece_.back());
    }
  }
}

// The last piece starting at or before the offset when it holds the offset;
// otherwise (pieces that overlap, which no writer stores) the earlier piece
// reaching furthest, when it reaches past the offset.
const PieceMapEntry* PieceMap::holding(std::uint32_t offset) const {
  const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                      [](std::uint32_t o, const PieceMapEntry& p) { return o < p.fc; });
  if (after == pieces_.begin()) return nullptr;
  const auto i = static_cast<std::size_t>(after - pieces_.begin() - 1);
  const PieceMapEntry& last = pieces_[i];
  if (offset < last.fc + last.per * last.length) return &last;
  return furthestEnd_[i] > offset ? &pieces_[furthestPiece_[i]] : nullptr;
}

std::optional<std::uint64_t> PieceMap::positionAfter(std::uint32_t offset) const {
  // Looking up the byte before offset gives the position just past the character ending there: fc
  // 1000, per 2, strStart 50 and offset 1010 give 55.
  const PieceMapEntry* p = offset > 0 ? holding(offset - 1) : nullptr;
  if (p == nullptr) return std::nullopt;
  return p->strStart + (offset - p->fc) / p->per;
}

std::optional<std::uint64_t> PieceMap::startInOnePiece(std::uint32_t from, std::uint32_t to) const {
  const PieceMapEntry* p = from < to ? holding(from) : nullptr;
  // The piece holding from must also reach to; otherwise the run spans pieces and has no single
  // start.
  if (p == nullptr || to - p->fc > p->per * p->length) return std::nullopt;
  return p->strStart + (from - p->fc) / p->per;
}

void PieceMap::forEachTextRange(std::uint32_t from, std::uint32_t to, std::size_t& budget,
                                const std::function<void(std::uint64_t, std::uint64_t, std::uint16_t)>& visit) const {
  if (from >= to) return;
  const auto after = std::lower_bound(pieces_.begin(), pieces_.end(), to,
                                      [](const PieceMapEntry& p, std::uint32_t o) { return p.fc < o; });
  // Back from the last piece starting before `to`, while some piece before reaches past `from`.
  for (auto i = static_cast<std::size_t>(after - pieces_.begin()); i > 0 && furthestEnd_[i - 1] > from && budget > 0;) {
    --i;
    --budget;
    const PieceMapEntry& p = pieces_[i];
    const std::uint64_t end = p.fc + p.per * p.length;
    if (end <= from) continue;
    const std::uint64_t a = std::max<std::uint64_t>(from, p.fc), b = std::min<std::uint64_t>(to, end);
    // The start rounds down and the end rounds up, so a range cutting into a two-byte unit still
    // includes that unit.
    visit(p.strStart + (a - p.fc) / p.per, p.strStart + (b - p.fc + p.per - 1) / p.per, p.prm);
  }
}

PieceMap buildPieceText(const PieceTable& table, DocumentText& text) {
  // Pieces past the table stream's end (PieceTable::zeroPieces) hold no text.
  std::vector<PieceMapEntry> entries;
  entries.reserve(table.pieces.size());
  for (std::size_t i = 0; i < table.pieces.size(); ++i) {
    const Piece& p = table.pieces[i];
    const std::int64_t k = std::int64_t{table.cps[i + 1]} - std::int64_t{table.cps[i]};
    if (k <= 0) continue;
    // Compressed pieces use one byte per character at half their recorded offset, and others use
    // two bytes at the offset itself; a compressed abs of 2048 gives fc 1024 and per 1.
    const std::uint32_t fc = p.compressed ? p.abs / 2 : p.abs;
    const std::uint64_t start = text.size();
    if (p.compressed) {
      text.appendCompressed(fc, static_cast<std::uint64_t>(k));
    } else {
      text.appendUtf16(p.abs, p.abs + 2 * static_cast<std::uint64_t>(k));
    }
    // An entry is kept only when the append added characters, and its length is the number
    // actually added.
    if (text.size() > start) entries.push_back({fc, p.compressed ? 1u : 2u, start, text.size() - start, p.prm});
  }
  return PieceMap{std::move(entries)};
}

}  // namespace ql
