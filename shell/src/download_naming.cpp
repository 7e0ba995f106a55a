/*
 * Builds download paths: safeDownloadName strips folders and NUL bytes, numberedName inserts a
 * counter before the first dot, and freeDownloadPath tries the plain name and then counters 1, 2,
 * … until the caller's exists check finds a free path.
 */
#include "download_naming.h"

namespace ql::host {

std::string safeDownloadName(std::string_view suggested) {
  // Both separators count, so "a\\b/../c.txt" keeps only "c.txt".
  const std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  name.reserve(suggested.size());
  for (char c : suggested) {
    if (c != '\0') name.push_back(c);
  }
  // Checked after NUL removal, so a name made only of NUL bytes also gets the fallback.
  if (name.empty() || name == "." || name == "..") return std::string(kFallbackDownloadName);
  return name;
}

std::string numberedName(std::string_view name, unsigned n) {
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
  std::string out(stem);
  out += " (";
  out += std::to_string(n);
  out += ')';
  out += rest;
  return out;
}

std::filesystem::path freeDownloadPath(const std::filesystem::path& folder, std::string_view suggested,
                                       const std::function<bool(const std::filesystem::path&)>& exists) {
  const std::string name = safeDownloadName(suggested);
  std::filesystem::path candidate = folder / std::filesystem::u8path(name);
  for (unsigned n = 1; exists(candidate); ++n) candidate = folder / std::filesystem::u8path(numberedName(name, n));
  return candidate;
}

}  // namespace ql::host
