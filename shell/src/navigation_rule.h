#pragma once
#include <string_view>

namespace ql::host {

// Whether the web view may follow a navigation to `uri`. Only the app's own origin,
// blob: (downloads arrive as blob navigations) and about: stay in; a dropped file or a
// clicked document link must never replace the interface.
bool isAllowedNavigation(std::string_view uri);

}  // namespace ql::host
