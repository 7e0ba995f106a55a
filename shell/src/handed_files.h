#pragma once
// Files the user named to the host (command line, the desktop's "Open With") wait here until
// the page fetches them once from a one-time address on the app origin. The whole exchange is
// described in shell/CONTRACT.md.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ql::host {

// Request paths of handed files: "/handed/" followed by the token.
inline constexpr std::string_view kHandedPathPrefix = "/handed/";

// 32 lower-case hex digits from the system's random source: unguessable by the page.
std::string randomToken();

class HandedFiles {
 public:
  explicit HandedFiles(std::function<std::string()> newToken = randomToken) : newToken_(std::move(newToken)) {}

  // Registers the file at `location` (a URI) and returns the page's address for it,
  // e.g. "qinglan://app/handed/0123…".
  std::string add(std::string location);

  // The location registered for the request path "/handed/<token>", handed out once: the
  // token is forgotten, so a second request for it finds nothing. Any other path finds nothing.
  std::optional<std::string> take(std::string_view requestPath);

  // Whether a request path belongs to handed files at all (answered here even when unknown).
  static bool isHandedPath(std::string_view requestPath);

 private:
  std::function<std::string()> newToken_;
  std::map<std::string, std::string, std::less<>> pending_;
};

}  // namespace ql::host
