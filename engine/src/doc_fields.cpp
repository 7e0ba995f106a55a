#include <vector>

#include "ql/doc_reader.hpp"

namespace ql {

std::u16string stripFieldCodes(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::vector<bool> separatorSeen;  // one flag per open field, innermost last
  for (const char16_t c : text) {
    if (c == 0x13) {
      separatorSeen.push_back(false);
    } else if (c == 0x14) {
      if (!separatorSeen.empty()) separatorSeen.back() = true;
    } else if (c == 0x15) {
      if (!separatorSeen.empty()) separatorSeen.pop_back();
    } else if (!separatorSeen.empty() && !separatorSeen.back()) {
      // inside a field instruction
    } else if (c == 0x1E) {
      out.push_back(u'-');
    } else if (c == 0x09 || c >= 0x20) {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace ql
