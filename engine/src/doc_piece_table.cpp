#include "ql/doc_piece_table.hpp"

#include <algorithm>

#include "ql/le_reader.hpp"

namespace ql {
namespace {

constexpr std::uint32_t kClosingFc = 0x7FFFFFFF;

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

PieceTable readPlcPcd(const LeReader& r, std::uint64_t plc, std::uint64_t n) {
  const std::uint64_t pcds = plc + 4 * (n + 1);
  // From piece `listed` on, every position and descriptor reads past the end.
  const std::uint64_t size = r.size();
  const std::uint64_t listed =
      std::min(n, std::max(size > plc ? ceilDiv(size - plc, 4) : 0, size > pcds + 2 ? ceilDiv(size - pcds - 2, 8) : 0));
  PieceTable t;
  t.cps.reserve(listed + 1);
  t.pieces.reserve(listed);
  for (std::uint64_t i = 0; i <= listed; ++i) t.cps.push_back(r.u32(plc + 4 * i));
  for (std::uint64_t i = 0; i < listed; ++i) {
    const std::uint32_t fcCompressed = r.u32(pcds + 8 * i + 2);
    t.pieces.push_back({(fcCompressed & 0x40000000) != 0, fcCompressed & 0x3FFFFFFF});
  }
  t.zeroPieces = n - listed;
  return t;
}

}  // namespace

std::optional<PieceTable> parseClx(std::span<const std::uint8_t> table, std::uint32_t fcClx, std::uint32_t lcbClx) {
  const LeReader r{table};
  const std::uint64_t end = std::uint64_t{fcClx} + lcbClx;
  for (std::uint64_t pos = fcClx; pos < end;) {
    const std::uint8_t type = r.u8(pos);
    if (type == 0x01) {
      pos += 3 + std::uint64_t{r.u16(pos + 1)};
    } else if (type == 0x02) {
      const std::uint32_t lcb = r.u32(pos + 1);
      if (lcb < 16 || (lcb - 4) % 12 != 0) return std::nullopt;
      return readPlcPcd(r, pos + 5, (lcb - 4) / 12);
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void PieceMap::append(const PieceMapEntry& entry, std::uint64_t count) {
  if (count == 0) return;
  if (!entries_.empty() && entries_.back() == entry) {
    total_ += count;
    return;
  }
  entries_.push_back(entry);
  firstIndex_.push_back(total_);
  total_ += count;
}

const PieceMapEntry& PieceMap::at(std::uint64_t index) const {
  const auto it = std::upper_bound(firstIndex_.begin(), firstIndex_.end(), index);
  return entries_[static_cast<std::size_t>(it - firstIndex_.begin() - 1)];
}

std::uint64_t PieceMap::textPosition(std::uint32_t offset) const {
  if (total_ == 0) return 0;
  std::int64_t lower = 0, upper = static_cast<std::int64_t>(total_) - 1, found = -1;
  while (lower <= upper) {
    const std::int64_t middle = (lower + upper) / 2;
    if (at(static_cast<std::uint64_t>(middle)).fc <= offset) {
      found = middle;
      lower = middle + 1;
    } else {
      upper = middle - 1;
    }
  }
  if (found < 0) return 0;
  const PieceMapEntry& e = at(static_cast<std::uint64_t>(found));
  return e.strStart + (offset - e.fc) / e.per;
}

void buildPieceText(const PieceTable& table, DocumentText& text, PieceMap& map) {
  for (std::size_t i = 0; i < table.pieces.size(); ++i) {
    const Piece& p = table.pieces[i];
    const std::uint32_t fc = p.compressed ? p.abs / 2 : p.abs;
    map.append({fc, p.compressed ? 1u : 2u, text.size()});
    const std::int64_t k = std::int64_t{table.cps[i + 1]} - std::int64_t{table.cps[i]};
    if (k <= 0) continue;
    if (p.compressed) {
      text.appendCompressed(fc, static_cast<std::uint64_t>(k));
    } else {
      text.appendUtf16(p.abs, p.abs + 2 * static_cast<std::uint64_t>(k));
    }
  }
  map.append({0, 2, text.size()}, table.zeroPieces);
  map.append({kClosingFc, 1, text.size()});
}

}  // namespace ql
