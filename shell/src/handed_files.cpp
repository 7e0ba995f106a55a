/*
 * Issues one-time addresses for files handed to the host: add stores the location under a fresh
 * token not already pending, and take returns it only for a request path under the handed prefix,
 * erasing the entry so each address works once.
 */
#include "handed_files.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "app_identity.h"

namespace ql::host {

std::string randomToken() {
  std::array<std::uint8_t, 16> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("无法取得随机数");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (std::uint8_t b : bytes) {
    // Each byte becomes two hex digits, high nibble first: 0xa7 gives "a7", so 16 bytes give 32
    // characters.
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 0xf]);
  }
  return token;
}

std::string HandedFiles::add(std::string location) {
  std::string token = newToken_();
  while (pending_.contains(token)) token = newToken_();
  std::string address = std::string(kScheme) + "://app" + std::string(kHandedPathPrefix) + token;
  pending_.emplace(std::move(token), std::move(location));
  return address;
}

std::optional<std::string> HandedFiles::take(std::string_view requestPath) {
  if (!isHandedPath(requestPath)) return std::nullopt;
  const auto found = pending_.find(requestPath.substr(kHandedPathPrefix.size()));
  if (found == pending_.end()) return std::nullopt;
  std::string location = std::move(found->second);
  pending_.erase(found);
  return location;
}

bool HandedFiles::isHandedPath(std::string_view requestPath) {
  return requestPath.substr(0, kHandedPathPrefix.size()) == kHandedPathPrefix;
}

}  // namespace ql::host
