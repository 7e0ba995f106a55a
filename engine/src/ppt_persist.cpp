/*
 * Locates the newest edit of a PowerPoint document stream and merges the persist directories along
 * its chain of edits. The result is one map from persist identifiers to stream offsets.
 * currentEditOffset reads the newest edit's offset from the Current User stream. readPersistChain
 * then follows each edit back to its predecessor, feeding every directory to addPersistEntries so
 * that entries from newer edits win.
 */
#include "ql/ppt_persist.hpp"

#include <unordered_set>

#include "ql/le_reader.hpp"

namespace ql {
namespace {
constexpr std::uint16_t kCurrentUserAtom = 0x0FF6;
constexpr std::uint16_t kUserEditAtom = 0x0FF5;
constexpr std::uint16_t kPersistDirectoryAtom = 0x1772;
constexpr std::uint32_t kHeaderToken = 0xE391C05F;
constexpr std::uint32_t kEncryptedHeaderToken = 0xF3D1C4DF;
}  // namespace

std::optional<std::uint32_t> currentEditOffset(std::span<const std::uint8_t> currentUser) {
  const LeReader r{currentUser};
  // Needs the 8-byte record header plus 12 bytes of body. The token at 12 must be one of the two
  // known values, and the edit offset follows at 16.
  if (currentUser.size() < 8 + 12 || r.u16(2) != kCurrentUserAtom) return std::nullopt;
  const std::uint32_t token = r.u32(12);
  if (token != kHeaderToken && token != kEncryptedHeaderToken) return std::nullopt;
  return r.u32(16);
}

bool isOldCurrentUser(std::span<const std::uint8_t> currentUser) {
  const LeReader r{currentUser};
  // Matches a stream under 28 bytes whose first word equals the length after it, e.g. 20 bytes
  // starting with 16.
  return currentUser.size() >= 4 && currentUser.size() < 28 && std::uint64_t{r.u32(0)} + 4 == currentUser.size();
}

void addPersistEntries(std::span<const std::uint8_t> stream, std::uint64_t body, std::uint32_t len, bool keepExisting,
                       PersistDirectory& dir) {
  const LeReader r{stream};
  const std::uint64_t end = body + len;
  // Entries: a word holding the first identifier (20 bits) and a count (12 bits),
  // then that many offsets.
  for (std::uint64_t pos = body; pos + 4 <= end;) {
    const std::uint32_t head = r.u32(pos);
    // E.g. head 0x00300005 gives first 5 and count 3, so the next three words are the offsets for
    // identifiers 5, 6 and 7. A run cut short by end stops at the last whole offset.
    const std::uint32_t first = head & 0xFFFFF, count = head >> 20;
    pos += 4;
    for (std::uint32_t i = 0; i < count && pos + 4 <= end; ++i, pos += 4) {
      const std::uint32_t offset = r.u32(pos);
      // keepExisting lets an older edit's entry fill only identifiers that a newer edit left
      // unset.
      if (keepExisting) {
        dir.try_emplace(first + i, offset);
      } else {
        dir[first + i] = offset;
      }
    }
  }
}

std::optional<PersistChain> readPersistChain(std::span<const std::uint8_t> stream, std::uint32_t offset) {
  const LeReader r{stream};
  PersistChain chain;
  std::unordered_set<std::uint32_t> visited;
  for (bool newest = true;; newest = false) {
    // An edit atom needs its 8-byte header, a body of at least 28 bytes, and that body inside the
    // stream.
    const bool isEdit = std::uint64_t{offset} + 8 + 28 <= stream.size() && r.u16(offset + 2) == kUserEditAtom &&
                        r.u32(offset + 4) >= 28 && std::uint64_t{offset} + 8 + r.u32(offset + 4) <= stream.size();
    // An invalid newest edit means no chain at all. An invalid later one, or an offset seen before
    // (a loop), ends the walk and marks the chain incomplete.
    if (!isEdit || !visited.insert(offset).second) {
      if (newest) return std::nullopt;
      chain.complete = false;
      break;
    }
    const std::uint64_t body = std::uint64_t{offset} + 8;
    // The document's identifier comes from the newest edit only.
    if (newest) chain.documentId = r.u32(body + 16);
    const std::uint32_t dirOffset = r.u32(body + 12);
    const std::uint32_t dirLen = r.u32(std::uint64_t{dirOffset} + 4);
    if (r.u16(std::uint64_t{dirOffset} + 2) == kPersistDirectoryAtom &&
        std::uint64_t{dirOffset} + 8 + dirLen <= stream.size()) {
      // A missing or out-of-bounds directory marks the chain incomplete, but the walk still goes
      // on to older edits.
      addPersistEntries(stream, std::uint64_t{dirOffset} + 8, dirLen, true, chain.directory);
    } else {
      chain.complete = false;
    }
    const std::uint32_t previous = r.u32(body + 8);
    if (previous == 0) break;  // the first edit
    offset = previous;
  }
  return chain;
}

}  // namespace ql
