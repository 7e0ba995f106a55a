/*
 * Decides whether a navigation stays in the web view by matching a lower-cased prefix of the URI
 * against the app origin, blob URLs of that origin, about:blank and about:srcdoc.
 */
#include "navigation_rule.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app_identity.h"

namespace ql::host {

namespace {

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

bool isAllowedNavigation(std::string_view uri) {
  // Only the first 64 characters are lowered, which covers every prefix compared below.
  const std::string lower = lowerAscii(uri.substr(0, std::min<std::size_t>(uri.size(), 64)));
  const std::string appOrigin = std::string(kScheme) + "://app/";
  if (startsWith(lower, appOrigin)) return true;
  if (startsWith(lower, "blob:" + appOrigin)) return true;
  return lower == "about:blank" || startsWith(lower, "about:srcdoc");
}

}  // namespace ql::host
