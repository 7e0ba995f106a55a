#pragma once
#include <stdexcept>
#include <string>

namespace ql {

// A reader's failure. The message is the user-facing (Chinese, UTF-8) text the
// page shows after "解析失败：".
class ReadError : public std::runtime_error {
 public:
  explicit ReadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ql
