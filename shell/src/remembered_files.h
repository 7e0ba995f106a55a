#pragma once
// Where the files the page opened lie, kept by the host under opaque ids so that a recent entry
// can reopen its file while the page never learns a path (shell/CONTRACT.md, service 10). The
// list lives as text in the host's data folder; this part only keeps and parses it.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "handed_files.h"

namespace ql::host {

class RememberedFiles {
 public:
  // More than the page's 20 recent entries, so that files opened but not yet recorded are kept;
  // the oldest go first.
  static constexpr std::size_t kLimit = 64;

  explicit RememberedFiles(std::function<std::string()> newId = randomToken) : newId_(std::move(newId)) {}

  // The id for `location` (a URI): the one it already has, else a fresh one. Newest last.
  std::string remember(const std::string& location);
  std::optional<std::string> locationOf(std::string_view id) const;
  // True when the id was known.
  bool forget(std::string_view id);

  // One "<id>\t<location>" line per file, oldest first.
  std::string text() const;
  // Reads text(); lines that are not a 32-digit id, a tab and a location are skipped.
  static RememberedFiles fromText(std::string_view text, std::function<std::string()> newId = randomToken);

  std::size_t size() const { return entries_.size(); }

 private:
  std::function<std::string()> newId_;
  std::vector<std::pair<std::string, std::string>> entries_;  // id, location; oldest first
};

}  // namespace ql::host
