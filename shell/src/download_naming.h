#pragma once
// Where a download from the page lands: a name that cannot leave the Downloads folder,
// and a counter inserted before the first dot while that name is taken.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ql::host {

// Used when the page suggests no usable name.
inline constexpr std::string_view kFallbackDownloadName = "下载";

// The suggested name reduced to its last path component ('/' or '\\'), without NUL bytes;
// empty, "." and ".." become kFallbackDownloadName.
std::string safeDownloadName(std::string_view suggested);

// The name with " (n)" before its first dot: 报告.docx → 报告 (1).docx, a.b.pdf → a (1).b.pdf,
// README → README (1).
std::string numberedName(std::string_view name, unsigned n);

// First free path in `folder` for the suggested name: the safe name itself, then
// numberedName(…, 1), (…, 2), … `exists` says whether a path is taken.
std::filesystem::path freeDownloadPath(const std::filesystem::path& folder, std::string_view suggested,
                                       const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace ql::host
