#pragma once
// The folder that receives downloads, found without any toolkit.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ql::host {

// Each source answers nothing when it has no usable value.
struct HomeSources {
  std::function<std::optional<std::string>()> environment;  // $HOME
  std::function<std::optional<std::string>()> account;      // the account's home (passwd)
  std::function<std::optional<std::string>()> workingFolder;
};

// The process's real sources: getenv("HOME"), getpwuid(getuid()), getcwd.
HomeSources systemHomeSources();

// HOME when set and non-empty, else the account's home, else the working folder,
// else the empty (relative) path.
std::filesystem::path resolveHomeFolder(const HomeSources& sources);

// resolveHomeFolder(sources) / "Downloads".
std::filesystem::path downloadsFolder(const HomeSources& sources);

}  // namespace ql::host
