/*
 * Maps a path's ending to one of four content types, with .mjs sharing text/javascript; any other
 * ending, or none, falls back to application/octet-stream.
 */
#include "content_type.h"

namespace ql::host {

std::string_view contentTypeFor(std::string_view path) {
  auto endsWith = [path](std::string_view suffix) {
    return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
  };
  if (endsWith(".html")) return "text/html";
  if (endsWith(".js") || endsWith(".mjs")) return "text/javascript";
  if (endsWith(".css")) return "text/css";
  if (endsWith(".wasm")) return "application/wasm";
  return "application/octet-stream";
}

}  // namespace ql::host
