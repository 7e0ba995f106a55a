#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

namespace ql {

// Persist identifier → offset in the PowerPoint Document stream.
using PersistDirectory = std::unordered_map<std::uint32_t, std::uint32_t>;

// What the chain of user edits says: every edit's persist directory merged
// (a newer edit's entry wins) and the document's persist identifier of the
// newest edit.
struct PersistChain {
  PersistDirectory directory;
  std::uint32_t documentId = 0;
  bool complete = true;  // false: an older edit in the chain was unreadable
};

// The offset of the newest user edit, from the Current User stream, or nothing
// when that stream is unusable.
std::optional<std::uint32_t> currentEditOffset(std::span<const std::uint8_t> currentUser);

// Whether the Current User stream is that of PowerPoint 95 or older (a size
// word and a short body, not the 97 atom).
bool isOldCurrentUser(std::span<const std::uint8_t> currentUser);

// Follows the user edits from `offset` back to the first one. Nothing when the
// newest edit is not a user-edit record.
std::optional<PersistChain> readPersistChain(std::span<const std::uint8_t> stream, std::uint32_t offset);

// Adds the entries of one persist-directory record's body to `dir`, keeping
// the entries `dir` already has when `keepExisting` (walking newest first).
void addPersistEntries(std::span<const std::uint8_t> stream, std::uint64_t body, std::uint32_t len, bool keepExisting,
                       PersistDirectory& dir);

}  // namespace ql
