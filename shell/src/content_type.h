#pragma once
#include <string_view>

namespace ql::host {

// The content type an asset is served with, chosen by the extension of its path.
// Module scripts are only run when served as text/javascript exactly.
std::string_view contentTypeFor(std::string_view path);

}  // namespace ql::host
