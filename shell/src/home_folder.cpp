/*
 * Finds the home folder by asking three sources in a fixed order ($HOME, the passwd entry of the
 * real user ID, then the current directory) and taking the first non-empty answer; the downloads
 * folder is that home plus "Downloads".
 */
#include "home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ql::host {

namespace {

std::optional<std::string> nonEmpty(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> accountHome() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may answer -1 when the system sets no limit; the buffer then falls back to 16384
  // bytes.
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
  return nonEmpty(found->pw_dir);
}

std::optional<std::string> workingFolder() {
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  if (error || cwd.empty()) return std::nullopt;
  return cwd.string();
}

}  // namespace

HomeSources systemHomeSources() {
  return HomeSources{
      [] { return nonEmpty(std::getenv("HOME")); },
      accountHome,
      workingFolder,
  };
}

std::filesystem::path resolveHomeFolder(const HomeSources& sources) {
  for (const auto* source : {&sources.environment, &sources.account, &sources.workingFolder}) {
    // An empty std::function is skipped rather than called, so tests may leave a source unset.
    if (!*source) continue;
    if (std::optional<std::string> value = (*source)(); value && !value->empty()) return *value;
  }
  return {};
}

std::filesystem::path downloadsFolder(const HomeSources& sources) { return resolveHomeFolder(sources) / "Downloads"; }

}  // namespace ql::host
