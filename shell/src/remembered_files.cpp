/*
 * Keeps a list of id and location pairs, oldest first, and turns it to and from tab-separated
 * text. remember moves a known location to the newest end, or gives a new location a fresh id that
 * is drawn again until it clashes with none. remember and fromText both cut the list to its newest
 * kLimit entries. fromText rebuilds the list only from lines whose id is 32 lowercase hex digits
 * and whose location fits on one line, so every stored entry survives text() followed by fromText.
 */
#include "remembered_files.h"

#include <algorithm>

namespace ql::host {

namespace {

// Only lowercase hex passes, so a stored line with an uppercase id is refused.
bool isId(std::string_view id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// A location goes on one line of the list: URIs escape tabs and line breaks, anything else is refused.
bool isStorable(std::string_view location) {
  return !location.empty() && location.find_first_of("\t\r\n") == std::string_view::npos;
}

}  // namespace

std::string RememberedFiles::remember(const std::string& location) {
  const auto known = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.second == location; });
  if (known != entries_.end()) {
    // Opened again: it moves to the newest end and keeps its id.
    auto entry = std::move(*known);
    entries_.erase(known);
    entries_.push_back(std::move(entry));
    return entries_.back().first;
  }
  std::string id = newId_();
  while (locationOf(id)) id = newId_();
  if (!isStorable(location)) return id;  // an id that finds nothing: the file cannot be reopened
  entries_.emplace_back(id, location);
  // Only the entry just added can push the list over, so at most one entry goes: with 64 kept, the
  // 65th erases entries_[0].
  if (entries_.size() > kLimit) entries_.erase(entries_.begin(), entries_.end() - kLimit);
  return id;
}

std::optional<std::string> RememberedFiles::locationOf(std::string_view id) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == id; });
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

bool RememberedFiles::forget(std::string_view id) {
  return std::erase_if(entries_, [&](const auto& e) { return e.first == id; }) > 0;
}

std::string RememberedFiles::text() const {
  std::string out;
  for (const auto& [id, location] : entries_) out += id + '\t' + location + '\n';
  return out;
}

RememberedFiles RememberedFiles::fromText(std::string_view text, std::function<std::string()> newId) {
  RememberedFiles files(std::move(newId));
  while (!text.empty()) {
    // find gives npos on a last line with no newline; the min turns that into the rest of the
    // text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, tab), location = line.substr(tab + 1);
    // A repeated id keeps its first line, and later lines with it are dropped.
    if (!isId(id) || !isStorable(location) || files.locationOf(id)) continue;
    files.entries_.emplace_back(std::string(id), std::string(location));
  }
  // Trimming the front keeps the last kLimit lines of the text, which are the newest.
  if (files.entries_.size() > kLimit) files.entries_.erase(files.entries_.begin(), files.entries_.end() - kLimit);
  return files;
}

}  // namespace ql::host
